#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QLabel>

#include <functional>
#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A label that is a web link: drawn in link colours, a hand over it, its target as tip, and a click opens
/// the target in the browser. Only http and https addresses open, and a local file that the program gave it.
class CHyperLink : public QLabel {
    Q_OBJECT

public:
    explicit CHyperLink(const QString& text = {}, QWidget* parent = nullptr);

    /// An empty text shows the target; a link without a target opens its text.
    void SetURL(const QString& target);
    QString GetURL() const { return m_target; }
    /// No hover colour: the system's highlight colour.
    void SetColours(Color link, Color visited, std::optional<Color> hover = std::nullopt);
    bool IsVisited() const { return m_visited; }

    /// Opens the target; false when it is refused or fails. Replaceable for tests.
    using Opener = std::function<bool(const QString& target, bool localFile)>;
    static Opener SetOpener(Opener opener);
    /// A result above this one means that the target opened.
    static constexpr int kLastFailure = 32;
    /// Opens the target: kOpened, or why it did not open (OpenFailure).
    static int GotoURL(const QString& target, bool localFile = false);
    static constexpr int kOpened = 33;
    /// Why a target did not open: 2 a local file that is gone, 5 a target that is no web address,
    /// 31 nothing on the desktop opens it.
    static int OpenFailure(const QString& target, bool localFile);
    /// The text shown for a failure code; an unknown code is named by its number.
    static QString OpenErrorText(int code);

signals:
    /// The target could not be opened; the text is the one the warning shows.
    void OpenFailed(const QString& message);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refresh();
    /// Sizes the label to its text: centred on an axis where the text is centred, else from the top left.
    void FitToText();

    Color m_link = Rgb(250, 0, 0);
    Color m_visitedColour = Rgb(85, 26, 139);
    Color m_hover;
    bool m_over = false;
    bool m_visited = false;
    bool m_localFile = false;
    QString m_target;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
