#pragma once

// How each kind of sidebar row is drawn: a section header with its fold chevron, a
// plain row, a switch row, the highlight card, and a folder's cover, scaled from the
// width it is designed for and faint when the folder is hidden. While editing, a folder
// row moves its cover aside for its visibility switch and reorder handle.

#include "library/screens/sidebar/SidebarModel.h"

#include <QRectF>

class QPainter;

namespace lumigra::library {

struct SidebarCellState {
    bool selected = false;
    bool dropTarget = false;
    bool editing = false;
    bool separatorBelow = false;
};

struct SidebarCellPainter {
    static double heightForRow(const SidebarRow& row);
    // The cover's scale for a cell: its width over the design width.
    static double folderCoverRatio(double cellWidth, bool editing);
    // Where, in a folder cell, the visibility switch and the reorder handle sit.
    static QRectF hiddenSwitchRect(const QRectF& cell);
    static QRectF reorderHandleRect(const QRectF& cell);
    // The switch of a switch row.
    static QRectF switchRect(const QRectF& cell);

    static void paint(QPainter& p, const SidebarRow& row, const QRectF& cell, const SidebarCellState& state);

private:
    static void paintHeader(QPainter& p, const SidebarRow& row, const QRectF& cell);
    static void paintHighlight(QPainter& p, const SidebarRow& row, const QRectF& cell, const SidebarCellState& state);
    static void paintFolder(QPainter& p, const SidebarRow& row, const QRectF& cell, const SidebarCellState& state);
    static void paintListRow(QPainter& p, const SidebarRow& row, const QRectF& cell, const SidebarCellState& state);
    static void paintSwitch(QPainter& p, const QRectF& rect, bool on, double alpha = 1);
};

}  // namespace lumigra::library
