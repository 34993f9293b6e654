/*
 * Turns an icon identifier into a QIcon, from the desktop theme where possible and otherwise
 * painted on a small pixmap. stockIcon asks themeName for a name and falls back to drawnStockIcon,
 * which prepares the pixmap and hands its painter to drawImage. That chooses the picture by
 * identifier and builds several of them from shared page, folder and arrow helpers. The helpers
 * leave their pen and brush set on the painter, so a later step has to set what it needs, and
 * whatever is painted later lies on top.
 */
#include "stockicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace controls {

namespace {

// Side of the square canvas in pixels. The coordinates below are written for this size, so
// changing it alone would not scale the pictures.
constexpr int Size = 16;

const QColor Outline(90, 90, 90);
const QColor Paper(255, 255, 255);
const QColor FolderFill(240, 200, 80);
const QColor FolderEdge(170, 120, 20);

QString themeName(StockIcon icon)
{
    switch (icon) {
    case StockIcon::New:
        return QStringLiteral("document-new");
    case StockIcon::Save:
        return QStringLiteral("document-save");
    case StockIcon::Delete:
        return QStringLiteral("edit-delete");
    case StockIcon::Modify:
        return QStringLiteral("document-properties");
    case StockIcon::Copy:
        return QStringLiteral("edit-copy");
    case StockIcon::Sync:
        return QStringLiteral("view-refresh");
    case StockIcon::Return:
        return QStringLiteral("go-previous");
    case StockIcon::Close:
        return QStringLiteral("application-exit");
    case StockIcon::Open:
        return QStringLiteral("document-open");
    case StockIcon::FolderClosed:
        return QStringLiteral("folder");
    case StockIcon::FolderOpen:
        return QStringLiteral("folder-open");
    case StockIcon::Document:
        return QStringLiteral("text-x-generic");
    case StockIcon::AutoMatch:
        return QStringLiteral("edit-find-replace");
    case StockIcon::Undo:
        return QStringLiteral("edit-undo");
    case StockIcon::Export:
        return QStringLiteral("document-export");
    case StockIcon::Import:
        return QStringLiteral("document-import");
    // Has no theme name, so it is always drawn; the colour of its text lines sets it apart from
    // Document.
    case StockIcon::DocumentSelected:
        break;
    }
    return {};
}

void drawPage(QPainter &painter, const QRectF &page, const QColor &lines)
{
    const qreal fold = 3.0;
    QPainterPath outline;
    // The outline cuts the top right corner off diagonally, and the two lines after it draw the
    // inner edges of the fold. For the page of New, the cut runs from (9.5, 1.5) to (12.5, 4.5).
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    painter.setPen(Outline);
    painter.setBrush(Paper);
    painter.drawPath(outline);
    painter.drawLine(QPointF(page.right() - fold, page.top()),
                     QPointF(page.right() - fold, page.top() + fold));
    painter.drawLine(QPointF(page.right() - fold, page.top() + fold),
                     QPointF(page.right(), page.top() + fold));
    painter.setPen(lines);
    // Text lines start below the fold and keep clear of the bottom edge. A page from 1.5 to 14.5
    // gets them at 6.5, 8.5, 10.5 and 12.5.
    for (qreal y = page.top() + 5.0; y < page.bottom() - 1.0; y += 2.0)
        painter.drawLine(QPointF(page.left() + 2.0, y), QPointF(page.right() - 2.0, y));
}

void drawFolder(QPainter &painter, bool open)
{
    painter.setPen(FolderEdge);
    // The back and its tab are darker than the front, which is painted afterwards and covers their
    // lower part.
    painter.setBrush(FolderFill.darker(110));
    painter.drawRect(QRectF(1.5, 4.5, 13, 9));
    painter.drawRect(QRectF(1.5, 2.5, 5, 2));
    painter.setBrush(FolderFill);
    if (open) {
        QPainterPath front;
        // The open front leans to the right and starts at 7.5 instead of 6.5, so more of the
        // darker back shows above it and at its left.
        front.moveTo(1.5, 13.5);
        front.lineTo(4.5, 7.5);
        front.lineTo(15.0, 7.5);
        front.lineTo(12.5, 13.5);
        front.closeSubpath();
        painter.drawPath(front);
    } else {
        painter.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

void drawArrow(QPainter &painter, const QColor &color)
{
    QPainterPath arrow;
    // A block arrow pointing left, symmetrical about y = 8, with its tip at x = 1.5. Its edge is a
    // darker shade of the fill, so callers pass one colour.
    arrow.moveTo(1.5, 8.0);
    arrow.lineTo(7.5, 2.5);
    arrow.lineTo(7.5, 5.5);
    arrow.lineTo(14.5, 5.5);
    arrow.lineTo(14.5, 10.5);
    arrow.lineTo(7.5, 10.5);
    arrow.lineTo(7.5, 13.5);
    arrow.closeSubpath();
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    painter.drawPath(arrow);
}

void drawImage(QPainter &painter, StockIcon icon)
{
    switch (icon) {
    case StockIcon::New:
        drawPage(painter, QRectF(2.5, 1.5, 10, 13), QColor(200, 200, 200));
        // Four strokes crossing at (12, 4) make a star over the folded corner.
        painter.setPen(QPen(QColor(230, 170, 0), 1.5));
        painter.drawLine(QPointF(12.0, 1.0), QPointF(12.0, 7.0));
        painter.drawLine(QPointF(9.0, 4.0), QPointF(15.0, 4.0));
        painter.drawLine(QPointF(10.0, 2.0), QPointF(14.0, 6.0));
        painter.drawLine(QPointF(14.0, 2.0), QPointF(10.0, 6.0));
        break;
    case StockIcon::Save:
        // A floppy disk: the body, a white label at the top and a dark shutter at the bottom, all
        // edged with the same pen.
        painter.setPen(QColor(30, 60, 120));
        painter.setBrush(QColor(60, 110, 190));
        painter.drawRect(QRectF(1.5, 1.5, 13, 13));
        painter.setBrush(Paper);
        painter.drawRect(QRectF(3.5, 1.5, 9, 6));
        painter.setBrush(QColor(40, 40, 40));
        painter.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case StockIcon::Delete:
        painter.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case StockIcon::Modify:
        drawPage(painter, QRectF(1.5, 1.5, 10, 13), QColor(200, 200, 200));
        painter.setPen(QPen(QColor(120, 80, 0), 1.0));
        painter.setBrush(QColor(250, 200, 40));
        {
            // A slanted pencil with its tip at (6, 14.5), over the page. The braces limit the
            // path's scope, because C++ does not let later case labels jump past its
            // initialisation.
            QPainterPath pencil;
            pencil.moveTo(6.0, 14.5);
            pencil.lineTo(6.5, 11.5);
            pencil.lineTo(13.5, 4.5);
            pencil.lineTo(15.5, 6.5);
            pencil.lineTo(8.5, 13.5);
            pencil.closeSubpath();
            painter.drawPath(pencil);
        }
        break;
    case StockIcon::Copy:
        drawPage(painter, QRectF(1.5, 1.5, 8, 10), QColor(200, 200, 200));
        // Shifted by (5, 3) and painted second, so it hides the lower right part of the first
        // page.
        drawPage(painter, QRectF(6.5, 4.5, 8, 10), QColor(200, 200, 200));
        break;
    case StockIcon::Sync:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(30, 140, 60), 2.0));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arcs
        // cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees.
        painter.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
        painter.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 140, 60));
        // The arrowheads sit where the arcs begin, at 30 and 210 degrees; they are filled without
        // a pen so that the wide stroke does not thicken them.
        painter.drawPolygon(QPolygonF({QPointF(10.5, 0.5), QPointF(15.0, 4.5), QPointF(10.0, 6.5)}));
        painter.drawPolygon(QPolygonF({QPointF(5.5, 15.5), QPointF(1.0, 11.5), QPointF(6.0, 9.5)}));
        break;
    case StockIcon::Return:
        drawArrow(painter, QColor(50, 110, 210));
        break;
    case StockIcon::Close:
        painter.setPen(QColor(90, 50, 20));
        painter.setBrush(QColor(160, 100, 50));
        // A door with a round knob; the red arrow starts on the door and points out to the right.
        painter.drawRect(QRectF(2.5, 1.5, 8, 13));
        painter.setBrush(QColor(240, 210, 60));
        painter.drawEllipse(QRectF(8.0, 7.5, 1.5, 1.5));
        painter.setPen(QPen(QColor(200, 30, 30), 2.0));
        painter.drawLine(QPointF(10.0, 8.0), QPointF(15.0, 8.0));
        painter.drawLine(QPointF(12.5, 5.5), QPointF(15.0, 8.0));
        painter.drawLine(QPointF(12.5, 10.5), QPointF(15.0, 8.0));
        break;
    case StockIcon::Open:
        drawFolder(painter, true);
        painter.setPen(QPen(QColor(50, 110, 210), 1.5));
        // An upward arrow above the folder: a shaft and two short strokes that meet at its top,
        // (11, 1).
        painter.drawLine(QPointF(11.0, 1.0), QPointF(11.0, 6.0));
        painter.drawLine(QPointF(9.0, 3.0), QPointF(11.0, 1.0));
        painter.drawLine(QPointF(13.0, 3.0), QPointF(11.0, 1.0));
        break;
    case StockIcon::FolderClosed:
        drawFolder(painter, false);
        break;
    case StockIcon::FolderOpen:
        drawFolder(painter, true);
        break;
    case StockIcon::Document:
        drawPage(painter, QRectF(2.5, 1.5, 11, 13), QColor(170, 170, 170));
        break;
    case StockIcon::DocumentSelected:
        drawPage(painter, QRectF(2.5, 1.5, 11, 13), QColor(40, 100, 210));
        break;
    case StockIcon::AutoMatch:
        // Two columns joined by links.
        painter.setPen(Outline);
        painter.setBrush(Paper);
        painter.drawRect(QRectF(0.5, 1.5, 5, 13));
        painter.drawRect(QRectF(10.5, 1.5, 5, 13));
        painter.setPen(QPen(QColor(30, 140, 60), 1.5));
        // The links run exactly from the right edge of the left column (0.5 + 5) to the left edge
        // of the right one.
        for (qreal y : {4.5, 8.0, 11.5})
            painter.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case StockIcon::Undo:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(50, 110, 210), 2.0));
        // Starts at six o'clock and runs counter-clockwise to twelve, the right half of the
        // ellipse. The line extends its lower end to the left, and the triangle at its upper end
        // points left.
        painter.drawArc(QRectF(3.5, 4.5, 10, 9), -90 * 16, 180 * 16);
        painter.drawLine(QPointF(8.5, 13.5), QPointF(5.0, 13.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(50, 110, 210));
        painter.drawPolygon(QPolygonF({QPointF(8.5, 1.5), QPointF(3.0, 4.5), QPointF(8.5, 7.5)}));
        break;
    case StockIcon::Export:
        drawPage(painter, QRectF(1.5, 1.5, 9, 13), QColor(200, 200, 200));
        // Painted last, so the arrow lies across the page.
        drawArrow(painter, QColor(30, 140, 60));
        break;
    case StockIcon::Import:
        drawFolder(painter, false);
        drawArrow(painter, QColor(50, 110, 210));
        break;
    }
}

} // namespace

QIcon drawnStockIcon(StockIcon icon)
{
    // A QPixmap needs a running GUI application, so icons cannot be drawn before that exists.
    QPixmap pixmap(Size, Size);
    // A new pixmap has undefined contents; without this, stray pixels could show around the
    // picture.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Smooths slanted edges. Coordinates ending in .5 put one-pixel lines on pixel centres, which
    // keeps upright and level ones sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    drawImage(painter, icon);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

QIcon stockIcon(StockIcon icon)
{
    const QString name = themeName(icon);
    // Checked first, because fromTheme gives an empty icon for a name the theme lacks.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return drawnStockIcon(icon);
}

} // namespace controls
