#pragma once

// The gallery's sections of the kit's own controls, every state pinned so
// that one picture shows them all.

class QWidget;

namespace korvane {

// WButton styles × states and sizes, icon, refresh, split, stepper and popup
// menu buttons.
QWidget* kitButtonsSection(QWidget* parent);
// "fields": the text field with and without actions in each state, the
// code formatter, the rename field and the phone layout's name header.
QWidget* kitFieldsSection(QWidget* parent);
// "popups": an open menu, the tooltip card, callouts with their arrows and a
// portal tooltip, each beside its target.
QWidget* kitPopupsSection(QWidget* parent);

// "placeholders": skeletons and shimmer rows (their band held still), the
// busy indicator, the example chip, Opacitycon, the resting glow and the
// dashed outlines.
QWidget* kitPlaceholdersSection(QWidget* parent);

}  // namespace korvane
