/*
 * Translates stored text placement bits into the flags of QPainter::drawText, one group after
 * another; EndEllipsis, WordEllipsis and NoPrefix add nothing to the result.
 */
#include "platform/gui/text_format.h"

#include <Qt>

namespace kav {

int ToQtTextFlags(TextFormat format)
{
    // Left and Top are zero and cannot be tested, so they are what remains; with both Center and
    // Right set, Center wins.
    int flags = format.testFlag(TextFlag::Center)  ? Qt::AlignHCenter
                : format.testFlag(TextFlag::Right) ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    flags |= format.testFlag(TextFlag::VCenter)  ? Qt::AlignVCenter
             : format.testFlag(TextFlag::Bottom) ? Qt::AlignBottom
                                                 : Qt::AlignTop;
    if (format.testFlag(TextFlag::SingleLine))
        flags |= Qt::TextSingleLine;
    else if (format.testFlag(TextFlag::WordBreak))
        flags |= Qt::TextWordWrap;
    if (format.testFlag(TextFlag::ExpandTabs))
        flags |= Qt::TextExpandTabs;
    if (format.testFlag(TextFlag::NoClip))
        flags |= Qt::TextDontClip;
    return flags;
}

} // namespace kav
