#pragma once

#include "drawbase/export.h"

#include <QString>
#include <QStringList>

#include <cstdint>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The bits of a page style's id that panels and grids test.
namespace PageStyleFlag {
enum : std::uint32_t {
    FramedTables = 0x1,
    ShortTitles = 0x2,
    Compact = 0x4,
    UserPages = 0x80, ///< the standard pages are looked up among the user's pages
    HongKongLayout = Compact | UserPages,
};
} // namespace PageStyleFlag

/// The names of the templates that go with a style. Colours and fonts are one pair for all styles.
struct StyleTemplates {
    QString color = {};
    QString font = {};
    QString hotKeys = {};
};

/// The path of "windowstyle.ini".
QString GetStyleFilePath();

/// The current page style: a named look of the terminal, kept in the style file.
class PageStyle {
public:
    /// Makes the style that the file names current; true when that changed the style.
    bool LoadCurrentStyle();
    /// Names the style in the file and loads it; true when that changed the style.
    bool SelectStyle(const QString& name);

    const QString& GetCurrentStyleName() const { return m_name; }
    std::uint32_t GetStyleId() const { return m_id; }
    bool TestStyleFlags(std::uint32_t mask) const { return m_id & mask; }

    static constexpr int kToggleWindowTab = -1;
    /// Bit 0 shows the window tab bar.
    std::uint8_t GetWindowTabFlag() const { return m_windowTabFlag; }
    /// Sets the flag, or with kToggleWindowTab flips bit 0, and stores it with the current style.
    bool SetWindowTabFlag(int value);

    /// All three names are empty while no style is current.
    StyleTemplates LoadStyleTemplates() const;
    /// While no style is current: false, and `names` stays as it is. Otherwise reads the three names into `names`;
    /// true when the colour and the font template are both named.
    bool LoadStyleTemplates(StyleTemplates& names) const;
    /// Stores the names that are not empty.
    bool SaveStyleTemplates(const StyleTemplates& names) const;

    /// The styles of the style file. They are read once, because commands are numbered by position.
    const QStringList& GetPageStyleNames();

private:
    QString m_name;
    std::uint32_t m_id = PageStyleFlag::UserPages;
    std::uint8_t m_windowTabFlag = 1;
    QStringList m_names;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
