/*
 * Takes an item's block apart from its end: attachment records come last, trailers before them,
 * and the text is what remains in front. The grade functions pick the highest grade from a rights
 * word, falling back on a shared atomic word.
 */
#include "foundation/info/info_item.h"

#include "platform/bytes.h"
#include "platform/gbk.h"
#include <atomic>
#include <bit>

namespace kav {

namespace {

constexpr int kAttachmentSize = 82;
constexpr int kAttachmentNameBytes = 80;
constexpr int kAttachmentIndexBit = 0x80;
constexpr int kTrailerSize = 70;
constexpr int kTrailerGap = 2;
constexpr QByteArrayView kTrailerTag("TORVA\x01\x02QX");
constexpr std::uint32_t kGradeBits = 0xF800000;

std::atomic<std::uint32_t> g_userGrades;

} // namespace

InformationItem SplitInformationItem(QByteArrayView block, std::span<const std::uint32_t> attachmentIds,
                                     bool withTrailers)
{
    InformationItem item{.text = FromGbkField(block)};
    qsizetype end = block.size();
    // Two ids take 164 bytes, so a block of 500 keeps 336 for the rest. With no ids, or more than
    // the block can hold, it stays whole.
    if (const qsizetype start = end - std::ssize(attachmentIds) * kAttachmentSize; start > 0 && start < end) {
        end = start;
        item.text = FromGbkField(block.first(end)) + "\r\n";
        ByteReader in(block.sliced(end));
        for (const std::uint32_t id : attachmentIds) {
            // The first attachment gets 0x81, the second 0x82.
            const auto index = static_cast<std::uint8_t>((item.attachments.size() + 1) | kAttachmentIndexBit);
            item.attachments.push_back({id, index, in.Sub(kAttachmentSize).Text(kAttachmentNameBytes)});
        }
    }
    if (!withTrailers)
        return item;
    for (end -= kTrailerGap; end >= kTrailerSize; end -= kTrailerSize) {
        const QByteArrayView trailer = block.sliced(end - kTrailerSize, kTrailerSize);
        if (!trailer.startsWith(kTrailerTag))
            break;
        // The walk runs backwards, so of two trailers of one type the one nearer the front stays.
        if (const char type = trailer[kTrailerTag.size()]; type == 1 || type == 2)
            (type == 1 ? item.firstTrailer : item.secondTrailer) = trailer.toByteArray();
    }
    if (end > 0)
        item.text = FromGbkField(block.first(end));
    return item;
}

std::uint32_t GetUserGradeWord()
{
    return g_userGrades;
}

std::uint32_t GetTopGrade(std::uint32_t rights)
{
    // Rights of 0x1800000 have two grade bits set and give 0x1000000.
    return std::bit_floor((rights != 0 ? rights : GetUserGradeWord()) & kGradeBits);
}

QString GetTopGradeName(std::uint32_t rights, const QMap<std::uint32_t, QString>& gradeNames)
{
    return gradeNames.value(GetTopGrade(rights));
}

} // namespace kav
