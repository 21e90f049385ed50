#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QStringList>
#include <QTextBrowser>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A read-only box of coloured lines, each stamped with the time, that drops its oldest text as it grows.
/// A click on a web link in it opens the link.
class CChatRichEd : public QTextBrowser {
    Q_OBJECT

public:
    /// Past this many characters the oldest `kDropCharacters` go.
    static constexpr int kMaxCharacters = 125000;
    static constexpr int kDropCharacters = 50000;

    explicit CChatRichEd(QWidget* parent = nullptr);

    /// While holding, lines are kept aside instead of shown.
    void SetHolding(bool holding) { m_holding = holding; }
    const QStringList& HeldLines() const { return m_held; }
    void SetTimeStamps(bool on) { m_timeStamps = on; }
    /// The text carries its own line break.
    void AddLine(const QString& text, Color color);
    void AppendLine(const QString& text, Color color);
    void Clear();

signals:
    void LinkOpened(const QUrl& link, bool opened);

private:
    QStringList m_held;
    bool m_holding = false;
    bool m_timeStamps = true;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
