#pragma once

#include <QRect>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

// The page rectangle of a printed plot: one inch in from each edge of the
// painter's window, each coordinate at least 0; empty when there is no room.
QRect PrintedPlotPage(QPainter* painter);

// Draws the frame of a printed plot page (title box, information table and
// footer) and narrows *page to the room left for the plot between them.
void DrawPrintedPageFrame(QPainter* painter, QRect* page, const QString& title,
                          const std::vector<std::pair<QString, QString>>& infoLines);
