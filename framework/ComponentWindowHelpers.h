#pragma once

class CComponentDescription;
class QWidget;

// Helpers shared by the two kinds of component window.

// Whether the application's focus widget is window or lies inside it; the
// windows draw themselves active then.
bool HasFocusInside(const QWidget* window);

// The description of the tool that widget is, or null for any other widget.
const CComponentDescription* ToolDescription(QWidget* widget);
