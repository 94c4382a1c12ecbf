#pragma once

#include <QString>

namespace tavro::ui {

// Message text (plain text) as styled text for a Text item with
// textFormat: Text.StyledText: every character shows as itself (markup-like
// text stays literal, spaces and line breaks stay as typed, a tab shows as
// four spaces), and only the addresses that the link rule lets open
// (host/services/link_opener.h) become anchors whose link is the address as
// written. An address starts after a space, a line break or punctuation,
// runs to the next space or < > " and leaves out closing punctuation
// (. , ; : ! ? ' and a ")" it did not open).
QString linkifiedStyledText(const QString& plainText);

} // namespace tavro::ui
