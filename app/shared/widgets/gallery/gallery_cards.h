#pragma once

// The gallery's sections of the kit's dropdowns and of its empty states,
// cards and small views, every state pinned so that one picture shows them.

class QWidget;

namespace korvane {

// "dropdowns": single select open with a heading, a separator and a disabled
// line; multi select with wrapping chips and its open menu; the inline and
// remote search faces, dense, disabled and split fields.
QWidget* kitDropdownsSection(QWidget* parent);
// "empty-states": the vault empty-state card in its variants, the empty list
// message, dots and badges, the rail tile, links, groups, tip rows, the form
// header, the entries expansion tile and the permission picker rows.
QWidget* kitEmptyStatesSection(QWidget* parent);

}  // namespace korvane
