#pragma once

#include "app/export.h"

#include <QString>

// The entries of the user-service menu: each is a link text "target;kind;..." of "ServiceTree.ini".

KAV_APP_BEGIN_EXPORTS
namespace kav {

class CQXChildFrame;

/// The kind word of a link, without case: "url" 1, "urlie" 2, "txt" 3, "xiadan" 4, any other 0.
int ParseLinkKind(const QString& word);

/// Runs one service entry from the frame: an address, a text or the trading program by its kind word; "express"
/// opens the formula library (its manager, an indicator on the chart, or its picking with "Tech" / "Select");
/// "info" browses the stored information of the folder that the target names; anything else asks the server for
/// the entry's information.
void ExecuteServiceLink(CQXChildFrame& frame, const QString& link, const QString& title, const QString& section);

} // namespace kav
KAV_APP_END_EXPORTS
