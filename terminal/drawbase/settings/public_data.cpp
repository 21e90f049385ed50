/*
 * Fills and hands out the shared colours, fonts, settings, options, cursors and icons of the one
 * CPublicData object. The constructor creates the live items and collects pointers to the listed
 * ones; the restore methods later assign into the same items, so these pointers stay valid.
 * InitDefaults first puts the factory values back and then loads the setting texts over them.
 * Icons and cursors wait in Artwork until they are first asked for.
 */
#include "drawbase/settings/public_data.h"

#include "drawbase/settings/scheme_templates.h"
#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/market_info.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <optional>

namespace kav {
namespace {

constexpr QSize kIconSize(16, 16);
constexpr std::size_t kMaxLinkFonts = 16;

QCursor LoadCursor(const char* name, QPoint hotSpot)
{
    const qreal scale = qGuiApp->devicePixelRatio();
    QImageReader reader(QString(":/kav/cursors/%1.svg").arg(name));
    // The picture is rendered at device resolution and then marked with the same ratio, so it
    // stays sharp without growing on screen. At a ratio of 2, a 24 pixel picture is rendered at
    // 48, while the hot spot stays in unscaled units.
    reader.setScaledSize(reader.size() * scale);
    QPixmap picture = QPixmap::fromImageReader(&reader);
    if (picture.isNull())
        return Qt::ArrowCursor;
    picture.setDevicePixelRatio(scale);
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}

QCursor MakeCursor(CursorId id)
{
    switch (id) {
    case CursorId::DragInside: return LoadCursor("drag_inside", {1, 1});
    case CursorId::DragOutside: return LoadCursor("drag_outside", {1, 1});
    case CursorId::Draw: return LoadCursor("draw", {1, 22});
    case CursorId::ListDragInside: return LoadCursor("list_drag_inside", {1, 1});
    case CursorId::ListDragOutside: return LoadCursor("list_drag_outside", {1, 1});
    case CursorId::DrawText: return Qt::IBeamCursor;
    case CursorId::SelectRange: return Qt::SplitHCursor;
    case CursorId::Pan: return Qt::OpenHandCursor;
    case CursorId::Panning: return Qt::ClosedHandCursor;
    case CursorId::Hand: return Qt::PointingHandCursor;
    case CursorId::Arrow: break;
    }
    return Qt::ArrowCursor;
}

// Items of another kind are passed over even when their key number is the same. It is a template
// so that const and non-const callers share one search.
template <typename Items>
auto* FindValueSetting(Items& items, SettingKey key)
{
    const auto found = std::ranges::find_if(items, [key](const SettingItem& item) {
        return item.kind == SettingKind::Value && item.key == static_cast<std::int32_t>(key);
    });
    return found != items.end() ? &*found : nullptr;
}

} // namespace

/// Loaded on first use, because pictures need the application object.
struct CPublicData::Artwork {
    std::optional<ImageStrip> images;
    std::map<CursorId, QCursor> cursors;
};

CPublicData::CPublicData()
    : m_defaultColors(DefaultColorItems()), m_settings(DefaultSettingItems()), m_selfBlockName(kSelfBlockName),
      m_artwork(std::make_unique<Artwork>())
{
    // This must come before the loop, which reads the `listed` flags that it copies in.
    RestoreDefaultColors();
    for (ColorProperty& item : m_colors) {
        if (item.listed)
            m_colorTable.push_back(&item);
    }

    m_fonts.back().font = GetDefaultChartFont();
    for (const FontProperty& item : DefaultFontItems()) {
        // The table must point to the live item, since the list being walked is a temporary that
        // ends with the loop.
        FontProperty& live = m_fonts[FontSlot(item.id)] = item;
        if (live.listed)
            m_fontTable.push_back(&live);
    }
}

CPublicData::~CPublicData() = default;

void CPublicData::InitDefaults()
{
    UpdateBlockDefinitions();

    // Fetched again so that items which follow the desktop take its present colours.
    // RestoreDefaultColors copies from this list and must run after it.
    m_defaultColors = DefaultColorItems();
    m_style = {};
    m_fontZoom.Load();
    RestoreDefaultColors();
    RestoreDefaultFonts();
    RestoreDefaultSettings();
    RestoreDefaultOptions();
    // Restoring the settings overwrites the items, so their texts can be loaded only afterwards.
    for (SettingItem& setting : m_settings)
        LoadSettingItemText(setting);
}

ColorProperty* CPublicData::GetColorItem(int id)
{
    return id >= 0 && id < kColorIdLimit && m_colors[id].listed ? &m_colors[id] : nullptr;
}

ColorProperty* CPublicData::GetLineColorItem(int index)
{
    if (index < 0 || index >= kLineColorCount)
        return nullptr;
    return GetColorItem(static_cast<int>(ColorId::IndicatorLine1) + index);
}

// Ids 2000 to 2033 map to positions 0 to 33, so 2005 is position 5. Unlisted items give null just
// like ids out of range.
FontProperty* CPublicData::GetFontItem(int id)
{
    if (id < kFirstFontId || id >= kFirstFontId + kFontCount)
        return nullptr;
    FontProperty& item = m_fonts[id - kFirstFontId];
    return item.listed ? &item : nullptr;
}

Font CPublicData::GetLinkFont(const Font& font)
{
    for (const auto& [plain, link] : m_linkFonts) {
        if (plain == font)
            return link;
    }
    // The cache is emptied as a whole when a 17th font arrives. Callers are not affected, because
    // they get the link font by value.
    if (m_linkFonts.size() == kMaxLinkFonts)
        m_linkFonts.clear();
    return m_linkFonts.emplace_back(font, Font(MakeLinkFont(font.Stored()))).second;
}

Font CPublicData::CreateFont(const QString& face, int size, unsigned flags)
{
    return CreateFontByName(face, size, flags);
}

bool CPublicData::StepFontZoom(int steps)
{
    if (!m_fontZoom.Step(steps))
        return false;
    // The font template is loaded again before the notice goes out, so that listeners do not
    // redraw with the old sizes. A refused step does neither.
    LoadTemplateByKind({}, TemplateKind::Fonts);
    NotifyAppearanceChanged();
    return true;
}

SettingItem* CPublicData::GetSettingItem(SettingKey key)
{
    return FindValueSetting(m_settings, key);
}

// Takes the first item with this key whatever its kind, unlike the overload for SettingKey.
SettingItem* CPublicData::GetSettingItem(std::int32_t key)
{
    const auto found = std::ranges::find(m_settings, key, &SettingItem::key);
    return found != m_settings.end() ? &*found : nullptr;
}

SettingItem* CPublicData::FindSettingItem(int id)
{
    const auto found = std::ranges::find(m_settings, id, &SettingItem::id);
    return found != m_settings.end() ? &*found : nullptr;
}

QString CPublicData::SettingText(SettingKey key) const
{
    const SettingItem* setting = FindValueSetting(m_settings, key);
    return setting ? setting->text : QString();
}

int CPublicData::SettingInt(SettingKey key, int fallback) const
{
    const SettingItem* setting = FindValueSetting(m_settings, key);
    // An empty text counts as not set and gives the fallback, just as a missing item does.
    return setting && !setting->text.isEmpty() ? setting->ToInt() : fallback;
}

CExpression* CPublicData::FindFormulaEntry(const QString& name, FormulaKind kind)
{
    // The search uses the name in capitals, so callers may pass it in either case.
    return GetHostTables().FindFormulaEntry(kind, name.toUpper());
}

CExpression* CPublicData::FindFormulaExpression(const QString& name, FormulaKind kind)
{
    return FindFormulaEntry(name, kind);
}

int CPublicData::FindMarketCode(std::uint16_t group, std::uint16_t subtypeBits)
{
    return FindSubtypeValueByType(MarketType(group | subtypeBits));
}

// Gives -1 when no market type belongs to the value.
int CPublicData::FindMarketCodeType(int value)
{
    const std::optional<MarketType> type = FindSubtypeTypeByIdAll(value);
    return type ? int(*type) : -1;
}

QStringList CPublicData::SplitText(const QString& text, const QString& separators)
{
    return kav::SplitText(text, separators);
}

QSize CPublicData::GetTextExtent(const Canvas& dc, const QString& text, int count)
{
    return dc.GetTextExtent(count < 0 ? text : text.left(count));
}

void CPublicData::SetOption(Option bits, bool on)
{
    const auto mask = static_cast<std::uint32_t>(bits);
    m_options = on ? m_options | mask : m_options & ~mask;
}

void CPublicData::RestoreDefaultColors()
{
    for (const ColorProperty& item : m_defaultColors)
        m_colors[ColorSlot(item.id)] = item;
}

void CPublicData::RestoreDefaultFonts()
{
    for (const FontProperty& item : DefaultFontItems())
        m_fonts[FontSlot(item.id)] = item;
}

// The copy does not resize m_settings, which must already hold as many items as the defaults; the
// constructor fills it from the same function.
void CPublicData::RestoreDefaultSettings()
{
    // In place, because dialogs hold pointers to the items.
    std::ranges::copy(DefaultSettingItems(), m_settings.begin());
}

const ImageStrip& CPublicData::GetImageList()
{
    if (!m_artwork->images)
        m_artwork->images = ImageStrip::Load(":/kav/strips/shared_icons.svg", kIconSize);
    return *m_artwork->images;
}

const QCursor& CPublicData::GetCursor(CursorId id)
{
    const auto found = m_artwork->cursors.find(id);
    // Map entries do not move when others are added, so a returned cursor reference stays valid.
    return found != m_artwork->cursors.end() ? found->second
                                             : m_artwork->cursors.emplace(id, MakeCursor(id)).first->second;
}

// One brush serves all callers: the next call changes the colour behind a reference returned
// earlier, so copy the brush to use two at once.
const QBrush& CPublicData::GetSolidBrush(Color color)
{
    m_solidBrush = QBrush(QColor(color.Red(), color.Green(), color.Blue()));
    return m_solidBrush;
}

bool CPublicData::LoadBitmapFromFile(QPixmap& bitmap, const QString& path)
{
    return bitmap.load(path);
}

CPublicData* GetPublicData()
{
    // Never destroyed: its fonts and cursors must not be released after the application object.
    static auto* const data = new CPublicData;
    return data;
}

} // namespace kav
