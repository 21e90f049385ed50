#pragma once

#include "drawbase/export.h"
#include "drawbase/settings/bottom_indicators.h"

#include "drawbase/settings/color_items.h"
#include "drawbase/settings/font_items.h"
#include "drawbase/settings/font_zoom.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/setting_items.h"
#include "drawbase/settings/shared_icons.h"
#include "formula/records/formula_kind.h"
#include "platform/gui/text_format.h"

#include <QBrush>
#include <QObject>
#include <QSize>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
class QCursor;
class QListWidget;
class QPixmap;

namespace kav {

struct CExpression;
class Canvas;
class Color;
class Font;
class ImageStrip;
class MarketTable;
struct Rect;
struct StockCode;
struct StockRecord;
struct TradeLink;

/// The settings that make every chart, grid, panel and dialog look and behave alike: colours, fonts,
/// system settings, option bits and the page style. It holds the factory values from construction on,
/// and the user's once InitDefaults has run. Main thread only.
class CPublicData : public QObject {
    Q_OBJECT

public:
    CPublicData();
    ~CPublicData() override;

    /// Start-up: goes back to the factory values, brings the block definitions up to date and reads
    /// the stored settings and the font zoom. The application then loads the style and its schemes.
    void InitDefaults();

    // Colours

    /// Any item, listed or not; an id without an item gives an empty white one.
    const ColorProperty& ColorItem(ColorId id) const { return m_colors[ColorSlot(id)]; }
    /// A listed item by its stored id, or null.
    ColorProperty* GetColorItem(int id);
    ColorProperty* GetColorItem(ColorId id) { return GetColorItem(static_cast<int>(id)); }
    /// The default colour of indicator line `index`, or null outside 0 to kLineColorCount - 1.
    ColorProperty* GetLineColorItem(int index);
    /// The listed items by ascending id.
    const std::vector<ColorProperty*>& GetColorTable() const { return m_colorTable; }

    // Fonts

    /// Any item, listed or not; an id without an item gives one with the default chart font.
    const FontProperty& FontItem(FontId id) const { return m_fonts[FontSlot(id)]; }
    /// A listed item by its stored id, or null.
    FontProperty* GetFontItem(int id);
    FontProperty* GetFontItem(FontId id) { return GetFontItem(static_cast<int>(id)); }
    const std::vector<FontProperty*>& GetFontTable() const { return m_fontTable; }
    /// The underlined hyperlink form of a font.
    Font GetLinkFont(const Font& font);
    /// A font of that face and size; FontFlag bits make it bold, italic or underlined. An empty face gives 宋体 16.
    static Font CreateFont(const QString& face, int size, unsigned flags = 0);
    /// What a font item adds to its size: nothing, for every item.
    static int GetFontAddSize(FontId) { return 0; }

    const FontZoom& GetFontZoom() const { return m_fontZoom; }
    /// Changes the zoom by tenths (0 resets it) and applies the font scheme anew; true when it changed.
    bool StepFontZoom(int steps);
    bool IsFontZoomAtLimit(bool up) const { return m_fontZoom.IsAtLimit(up); }

    // Settings and options

    SettingItem* GetSettingItem(SettingKey key);
    /// The item registered first under the key: a flag's option bit or a value's SettingKey; null for none.
    SettingItem* GetSettingItem(std::int32_t key);
    SettingItem* FindSettingItem(int id);
    std::vector<SettingItem>& GetSettingTable() { return m_settings; }
    QString SettingText(SettingKey key) const;
    /// The number that the setting's text starts with; `fallback` while the text is empty.
    int SettingInt(SettingKey key, int fallback = 0) const;

    /// True when any of the bits is set.
    bool HasOption(Option bits) const { return m_options & static_cast<std::uint32_t>(bits); }
    void SetOption(Option bits, bool on = true);
    void ClearOption(Option bits) { SetOption(bits, false); }
    std::uint32_t GetOptionWord() const { return m_options; }

    /// The most decimals of a price that a chart shows.
    int GetMaxPriceDecimals() const { return m_maxPriceDecimals; }
    void SetMaxPriceDecimals(int decimals) { m_maxPriceDecimals = static_cast<std::int8_t>(decimals); }

    /// The entry of the formula of that name (in any letter case) and kind in the program's formula table, or null.
    static CExpression* FindFormulaEntry(const QString& name, FormulaKind kind);
    /// The compiled expression of that formula, or null. The table keeps the compiled formula as its entry.
    static CExpression* FindFormulaExpression(const QString& name, FormulaKind kind);
    static CExpression* FindFormulaByName(const QString& name, FormulaKind kind)
    {
        return FindFormulaExpression(name, kind);
    }
    /// The value that the code table keeps for the sub-type `group | subtypeBits` in the group's tables; -1 for none.
    static int FindMarketCode(std::uint16_t group, std::uint16_t subtypeBits);
    /// The type of the first sub-type, over all tables, that keeps the value; -1 for none.
    static int FindMarketCodeType(int value);
    /// The non-empty pieces of the text between any of the separator characters.
    static QStringList SplitText(const QString& text, const QString& separators);
    /// The width and height of the first `count` characters of the text in the context's font; all of it when `count`
    /// is negative.
    static QSize GetTextExtent(const Canvas& dc, const QString& text, int count = -1);

    /// Draws the first `length` characters of the text (all with -1) aligned in the rectangle and returns the x of
    /// its left edge; with a decimal font and TextFlag::SingleLine the part after the point is drawn in that font and
    /// the point is left out; `textOut` lets the parts run past the rectangle.
    static int DrawAlignedText(Canvas& dc, const QString& text, int length, const Rect& rect, TextFormat format,
                               const Font* decimalFont, bool textOut);

    /// A linear gradient that reaches `to` on the rectangle's right or bottom edge, which it includes. False for an
    /// empty rectangle. `direction` is the axis along which the colour changes.
    static bool DrawGradientRect(Canvas& dc, const Rect& rect, Color from, Color to,
                                 Qt::Orientation direction = Qt::Vertical);

    // Block-list readers. In test mode the result is 1 when `testKey` is a member, else 0. Otherwise each member that
    // the code table knows is appended to `stocks`, added as a row of `list` (the record in its user data) and
    // appended to `texts`, each when given, and the result is their number. 0 for a missing, empty or unknown file;
    // a file of the older layout is rewritten in the current one first.

    /// The block file "<folder>/<name>.blk".
    static int ReadBlockStocks(std::vector<const StockRecord*>* stocks, const QString& name, const QString& folder,
                               bool test, const StockCode* testKey, QListWidget* list, QStringList* texts);
    /// The block file of that name in the Block folder; 0 for an empty name.
    static int ReadBlockStocksByName(std::vector<const StockRecord*>* stocks, const QString& name, bool test,
                                     const StockCode* testKey, QListWidget* list, QStringList* texts);

    /// Maintains one key of an ini file of names by operation code: 2 adds "key=" to the section, 3 removes the key
    /// from every section, 4 from the section, 6 renames it to `newKey` wherever it stands; other codes do nothing.
    /// The file is `file`, else `secondFile`, else the program's settings file, and is created empty when missing.
    /// 1, or 0 when it cannot be written.
    static int ProfileKeyOp(const QString& key, const QString& section, const QString& file, int code,
                            const QString& newKey = {}, const QString& secondFile = {});

    // Block files. The numbers are the kinds and operation codes of the block routines.

    /// Appends the names of a kind (low four bits: 1 the user's blocks, 2 the system blocks, others the block files)
    /// to `names` and rows of `list`, each when given. The user's kind gives 1 + the other names, the system kind the
    /// number of names, the files the count of `names` (0 without), or 1 at once when a file is named `lookFor`.
    static int BlockListOp(int kind, QStringList* names, QListWidget* list, const QString& lookFor = {});
    /// Carries out an operation code on the Block folder: 0 adds `stock`, or without one the stocks that the page
    /// offers; 1 adds `stocks`; 2 creates; 3 deletes; 4 unregisters from and 5 registers in `section`. Gives the
    /// number of stocks handed in for 0 and 1, 1 for 2 and 3 when done, else 0.
    static int BlockFileOp(const QString& name, int code, const StockRecord* stock,
                           const std::vector<const StockRecord*>* stocks, const QString& section, bool system);
    /// The same on the block files and definition files of another folder.
    static int WriteBlockFile(const QString& name, const QString& folder, int code, const StockRecord* stock,
                              const std::vector<const StockRecord*>* stocks, const QString& section, bool system);
    static bool IsUserBlockName(const QString& name);
    /// Fills the cache of the system block names once; gives their number.
    int LoadSystemBlockNames();
    /// A cached system block name; empty outside the cache.
    QString GetSystemBlockName(int index) const;
    /// Appends the names of the blocks that hold the stock, among those of the section or, without one, among the
    /// block files; gives the count of `names`.
    static int FindBlocksOfStock(const StockRecord& stock, QStringList& names, const QString& section = {});
    /// Merges the user's blocks into the system definitions; the start-up does it once.
    static void UpdateBlockDefinitions();
    /// Builds the block market of the hot-block report from the block files (see foundation/blocks/block_market.h):
    /// 1 when the table holds the blocks, 0 when it was not built.
    static int InitUserBlocks(bool force);
    /// Appends the user blocks that the block market does not hold yet; false when there were none.
    static bool RegisterUserBlocks(MarketTable& table);

    // Side files

    /// The logged-in user's name from the shared login file; empty without one.
    static QString GetLoginUserName();
    /// The help text of a key of "HelpID.cfg".
    static QString GetHelpId(const QString& key);
    /// Reads the stored link into the record; without one the record stays as the caller prepared it.
    static void LoadTradeLink(TradeLink* record);
    /// Stores the record, or with `clear` (or no record) leaves the file empty.
    static bool SaveTradeLink(const TradeLink* record, bool clear);
    /// Stores the integer under the key (0 when absent) and returns true; false, with the value untouched, when the
    /// file does not exist. The default file is the program's settings file.
    static bool ReadProfileInt(const QString& section, const QString& key, int* value, const QString& file = {});
    /// Appends the ";"-separated integers under the key of the settings file; false when nothing is stored there.
    static bool ReadParamList(const QString& section, const QString& key, std::vector<int>& list);

    /// The block under which the settings keep the custom stocks; empty stands for "自选板块".
    QString GetSelfBlockName() const { return m_selfBlockName; }
    void SetSelfBlockName(const QString& name) { m_selfBlockName = name; }

    // Factory values

    void RestoreDefaultColors();
    void RestoreDefaultFonts();
    void RestoreDefaultSettings();
    void RestoreDefaultOptions() { m_options = kDefaultOptionWord; }

    // Page style

    PageStyle& Style() { return m_style; }
    /// True when the current style's id has any of the PageStyleFlag bits.
    bool TestStyleFlags(std::uint32_t mask) const { return m_style.TestStyleFlags(mask); }
    QString GetCurrentStyleName() const { return m_style.GetCurrentStyleName(); }

    // Shared objects

    /// One entry of the table that the settings object hands to the modules.
    using SharedObject = std::variant<IndexListMap*, int (*)(CExpression*, char), const void*, const ImageStrip*>;
    /// Fills the table on the first call, in this order: the formula table, two further lists, EditBottomIndexList,
    /// the colour items, the font items, the image strip (listed also when it cannot be loaded, which the user is
    /// told), then the entries of `extra` up to the first null one. Later calls only give the count.
    int BuildSharedObjects(std::initializer_list<const void*> extra = {});
    const std::vector<SharedObject>& GetSharedObjects() const { return m_sharedObjects; }

    // Artwork

    /// The strip of 16-pixel images that SharedIcon indexes.
    const ImageStrip& GetImageList();
    const QCursor& GetCursor(CursorId id);
    /// The one cached solid brush, made anew in the colour.
    const QBrush& GetSolidBrush(Color color);
    /// Reads a picture file into `bitmap`; false when it cannot be read.
    static bool LoadBitmapFromFile(QPixmap& bitmap, const QString& path);

    /// To be called after colours, fonts or options were edited, so that all windows follow.
    void NotifyAppearanceChanged() { emit AppearanceChanged(); }

signals:
    void AppearanceChanged();

private:
    struct Artwork;

    static constexpr std::size_t ColorSlot(ColorId id)
    {
        const auto slot = static_cast<std::size_t>(id);
        return slot < kColorIdLimit ? slot : 0;
    }
    static constexpr std::size_t FontSlot(FontId id)
    {
        const auto slot = static_cast<std::size_t>(static_cast<int>(id) - kFirstFontId);
        return slot < kFontCount ? slot : kFontCount;
    }

    std::array<ColorProperty, kColorIdLimit> m_colors; ///< by id; no item has the id 0
    std::vector<ColorProperty> m_defaultColors;
    std::vector<ColorProperty*> m_colorTable;

    std::array<FontProperty, kFontCount + 1> m_fonts; ///< by id; the last stands for unknown ids
    std::vector<FontProperty*> m_fontTable;
    std::vector<std::pair<Font, Font>> m_linkFonts; ///< a font and its hyperlink form
    FontZoom m_fontZoom;

    std::vector<SettingItem> m_settings;
    std::uint32_t m_options = kDefaultOptionWord;
    std::int8_t m_maxPriceDecimals = 4;
    PageStyle m_style;
    QString m_selfBlockName;
    std::optional<QStringList> m_systemBlockNames; ///< made on first use, filled once
    QBrush m_solidBrush;
    std::unique_ptr<Artwork> m_artwork;
    std::unique_ptr<IndexListMap> m_formulaTable;
    std::array<std::unique_ptr<IndexListMap>, 2> m_sharedLists;
    std::vector<SharedObject> m_sharedObjects;
};

/// The one settings object; never null.
CPublicData* GetPublicData();

// What drawing code asks for most; each is an array look-up.

inline Color SchemeColor(ColorId id)
{
    return GetPublicData()->ColorItem(id).color;
}

inline Pen SchemePen(ColorId id)
{
    return GetPublicData()->ColorItem(id).GetPen();
}

inline const Font& SchemeFont(FontId id)
{
    return GetPublicData()->FontItem(id).font;
}

inline bool HasOption(Option bits)
{
    return GetPublicData()->HasOption(bits);
}

inline Color GetChartBackgroundColor()
{
    return SchemeColor(ColorId::Background);
}

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
