/*
 * Builds a place row: its name, in a fixed dark grey for debt places and black for the rest.
 */
#include "entry/kit/ui/PlaceCell.h"

TableCell placeCell(const MyObject& place)
{
    static const QColor dutyColor(84, 84, 84);
    TableCell cell;
    cell.text = place.name;
    cell.textColor = place.isForDuty ? dutyColor : QColor(Qt::black);
    return cell;
}
