#pragma once

#include "trend/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "drawbase/settings/color_id.h"
#include "platform/gui/text_format.h"

#include <memory>
#include <optional>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// One line of text, as the caption of a panel.
class CDrawTitle : public CQXDrawObj {
public:
    CDrawTitle(const Rect& rect, const QString& text, ColorId color = ColorId::NameText,
               TextFormat format = kTextCenter);
    /// An empty title without a colour or a format, which draws nothing.
    CDrawTitle() = default;
    /// A title made by its class name.
    static std::unique_ptr<CDrawTitle> CreateObject() { return std::make_unique<CDrawTitle>(); }

    const QString& GetText() const { return m_text; }
    void SetText(const QString& text, CQXView* view = nullptr);
    void Draw(CQXDC& dc, CQXView* view) override;

    // A title is never stored.
    void Serialize(ArchiveWriter&) const override {}
    void Deserialize(ArchiveReader&) override {}

private:
    QString m_text;
    std::optional<ColorId> m_color;
    TextFormat m_format;
};

} // namespace kav
KAV_TREND_END_EXPORTS
