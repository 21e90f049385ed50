#pragma once

#include "infoview/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QPointer>

KAV_INFOVIEW_BEGIN_EXPORTS
class QPushButton;
class QTextBrowser;

namespace kav {

class CChatRichEd;
class CQXHtmlManView;

/// The terminal's notice window. It shows a message as plain text that can be saved, as a web page at an address
/// (with a size and a title when the message gives them: "www.x.cn;600;400;标题"), or as an HTML document, which is
/// kept in "Notice.cfg" and shown without scripts or local files.
class CDlgPrompt : public CWekBaseDialog {
    Q_OBJECT

public:
    enum class PromptKind { Text = 0, WebAddress = 1, Html = 2 };
    static constexpr int kDialogId = 10015;

    /// With an owner slot the window deletes itself when it is closed, and clears the slot.
    explicit CDlgPrompt(QWidget* parent, const QString& text, QPointer<CDlgPrompt>* ownerSlot = nullptr);
    ~CDlgPrompt() override;

    static PromptKind KindOf(const QString& text);
    /// Shows the text in the one notice window of `owner`, over it and without waiting, that `slot` holds: a later
    /// notice replaces the text of one still open.
    static void ShowOver(QWidget* owner, QPointer<CDlgPrompt>& slot, const QString& text);
    /// False for a show when there is nothing to show.
    bool ShowPrompt(bool show = true);
    /// Replaces the message and lays the window out for its kind.
    void SetPromptText(const QString& text);
    PromptKind Kind() const { return m_kind; }
    QString Text() const;
    CChatRichEd* TextBox() const { return m_box; }
    QPushButton* SaveButton() const { return m_save; }
    /// The text as it was saved last, for the save dialog's place.
    bool SaveTextAs(const QString& path) const;

protected:
    void OnOK() override { OnCancel(); }
    void OnCancel() override;

private:
    void ShowText(const QString& text);
    void ShowWeb(const QString& address, const QString& title);
    void ShowHtml(const QString& html);
    void ShowControlsOf(PromptKind kind);
    void OnPageTitle(const QString& title);
    void OnSaveAs();

    QString m_message;
    PromptKind m_kind = PromptKind::Text;
    QPointer<CDlgPrompt>* m_ownerSlot;
    CChatRichEd* m_box;
    QPushButton* m_save;
    QPushButton* m_close;
    CQXHtmlManView* m_web = nullptr;
    QTextBrowser* m_html = nullptr;
    QString m_fixedTitle;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
