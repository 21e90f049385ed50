#include "foundation/finance/side_table.h"

#include "platform/bytes.h"
#include "platform/gbk.h"

#include <algorithm>

namespace kav {

namespace {

constexpr char16_t kAsciiEnd = 0x80;

// What `QString::trimmed` drops among single-byte characters.
constexpr bool IsBlank(char16_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::optional<CodeKey> CodeKey::FromText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() > kMaxLength)
        return std::nullopt;
    CodeKey key;
    std::ranges::transform(trimmed, key.m_units.begin(), [](QChar c) { return c.unicode(); });
    return key;
}

std::optional<CodeKey> CodeKey::FromField(QByteArrayView field)
{
    field = field.first(std::ranges::find(field, '\0') - field.begin());
    if (std::ranges::any_of(field, [](char c) { return quint8(c) >= kAsciiEnd; }))
        return FromText(FromGbk(field));
    // Single bytes are their own characters.
    const auto* first = std::ranges::find_if_not(field, IsBlank);
    const auto* last = field.end();
    while (last != first && IsBlank(char16_t(last[-1])))
        --last;
    if (last - first > kMaxLength)
        return std::nullopt;
    CodeKey key;
    std::copy(first, last, key.m_units.begin());
    return key;
}

CodeKey CodeKey::FromCode(const StockCode& code)
{
    // Six bytes never make more than six characters.
    return FromField({code.code.data(), StockCode::kCodeLength}).value_or(CodeKey());
}

QStringView CodeKey::Text() const
{
    return QStringView(m_units.data(), std::ranges::find(m_units, char16_t(0)) - m_units.begin());
}

void CodeKey::WriteField(ByteWriter& out, qsizetype fieldSize) const
{
    // A text of single-byte characters is its own bytes, written at once rather than encoded and padded.
    std::array<char, 16> bytes{};
    const QStringView text = Text();
    if (fieldSize < 0 || fieldSize > qsizetype(bytes.size()) ||
        std::ranges::any_of(text, [](QChar c) { return c.unicode() >= kAsciiEnd; })) {
        out.FullText(text, fieldSize);
        return;
    }
    std::ranges::transform(text, bytes.begin(), [](QChar c) { return char(c.unicode()); });
    out.Bytes({bytes.data(), fieldSize});
}

} // namespace kav
