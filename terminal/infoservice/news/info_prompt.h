#pragma once

#include "infoservice/export.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>

// The pushed information prompts ("信息速递", answer 0x0906): the pop-up that shows one, and the ring of the last
// prompts in "PrompList.dat".

KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

/// A pushed prompt, 340 bytes, kept whole; the fields that the terminal reads are taken out of it.
struct InfoPromptRecord {
    static constexpr int kSize = 340;

    QByteArray bytes{};
    quint32 number = 0;    ///< offset 16
    QString path{};        ///< offset 20, 75 bytes
    QString text{};        ///< offset 95, 64 bytes: "[heading]body"
    quint32 columnKey = 0; ///< offset 283; 0 for none
    quint32 addressee = 0; ///< offset 315

    /// Nothing for a record that is cut short.
    static std::optional<InfoPromptRecord> Parse(QByteArrayView answer);
    /// The item's name: the file name of the path without its extension; empty when it could not be a key and a file
    /// name.
    QString ItemName() const;
};

struct PromptText {
    QString heading{};
    QString body{};
};
/// The heading between the first "[" and the first "]", and the body after that "]".
PromptText SplitPromptText(const QString& text);

/// "Temp/<name>/<number>/" below the program folder, made when missing; empty for number 0, or for a name that
/// cannot be a folder's.
QString GetAttachmentTempFolder(const QString& name, int number);
/// The folder of the prompt list: of the quote connection's user.
QString PromptListFolder();
inline constexpr int kPromptListSize = 20;
/// Writes the record into the ring's next slot; false when the file cannot be written.
bool SavePromptRecord(const QString& folder, const QByteArray& record);
/// The stored records of the slots below the next one to be written, from the slot before it down to 0.
std::vector<QByteArray> ReadPromptList(const QString& folder);

/// What a click on a prompt opens: the information page with the item of that name of "_系统信息_".
void SetInfoPromptOpener(std::function<void(const QString& itemName)> opener);
/// What a click on the title list's announcement opens: its target text, as an address of the active page.
void SetInfoPromptTargetOpener(std::function<void(const QString& target)> opener);

/// The small pop-up at the bottom right of the main window. There is one at a time; it deletes itself when it closes.
class CDlgAutoInfoPrompt : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr QSize kSize{300, 125};

    /// With `create` the current pop-up goes and a new one is made; without it, the current one or null.
    static CDlgAutoInfoPrompt* GetAutoInfoPrompt(QWidget* parent, bool create);
    /// A pushed answer 0x0906 to a fresh pop-up: shown when it is meant for this terminal, else the pop-up goes.
    static void ReceivePush(QWidget* parent, QByteArrayView answer);

    /// At construction: record mode, no record, the background's size.
    void OnInitDialog() override;
    void OnPush(QByteArrayView answer);
    /// The title list's announcement; a click opens the target.
    void ShowTitleText(const QString& text, const QString& target, QWidget* anchor = nullptr);
    PromptText Shown() const;
    /// The last prompt number pushed or opened from the title list, for the information views.
    static quint32 LastPromptNumber();
    static void SetLastPromptNumber(quint32 number);

    QRect PinArea() const { return {258, 5, 18, 18}; }
    QRect CloseArea() const { return {279, 5, 18, 18}; }
    QRect TextArea() const { return {18, 44, 262, 68}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    explicit CDlgAutoInfoPrompt(QWidget* parent);
    void Place(QWidget* anchor);
    void OpenItem();

    std::optional<InfoPromptRecord> m_record;
    bool m_titleMode = false;
    QString m_lastText;
    QString m_titleText;
    QString m_target;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
