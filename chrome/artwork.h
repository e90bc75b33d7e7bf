// The chrome's pictures at the screen's scale. Every window picture is drawn
// at 1x, 2x and 3x (":/chrome/name.png", "name@2x.png", "name@3x.png"); a
// screen scaled by a whole factor shows the picture drawn for it, pixel for
// pixel, so nothing is stretched or blurred.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace chrome {

// The scales the pictures are drawn at.
inline constexpr int kMaxArtScale = 3;

// The picture scale for a device pixel ratio: the nearest whole number,
// from 1 to kMaxArtScale.
int artScale(qreal devicePixelRatio);

// The resource of a picture at a scale: ":/chrome/tick.png" at 2 is
// ":/chrome/tick@2x.png"; at 1 the resource itself.
QString scaledArtPath(const QString& resource, int scale);

// The picture drawn for a scale, with that device pixel ratio, so that it
// covers the window pixels of the 1x picture; the 1x picture (at ratio 1)
// when no picture is drawn for the scale.
QImage artImage(const QString& resource, int scale);
QPixmap artPixmap(const QString& resource, qreal devicePixelRatio);

// An icon holding the picture at every scale it is drawn at.
QIcon artIcon(const QString& resource);

} // namespace chrome
