#pragma once

#include <QStringList>
#include <QVector>

class BitmapLayout;

// The text columns of the shared receiver row skin (elements 64 to 68:
// "Name", "Device ID", "Band", "TV", "Frequency") as a Device Manager header
// shows them: the headings of the shown columns with their left edges, and
// the right edges of every shown column but the last. A hidden column moves
// the ones after it left by its width (the distance to the next column).
void RowSkinColumnTexts(const BitmapLayout& layout, bool showDevice, bool showGroup, bool showFrequency,
                        QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX);
