#include "chrome/captionregion.h"

#include "chrome/uCustomGlueForm.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStringList>

TCaptionRegion::TCaptionRegion(QWidget* window, const QString& regionText, QMenu* menu)
    : QWidget(window), Menu(menu) {
    setObjectName(QStringLiteral("CaptionRegion"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setRegion(regionText);
    window->installEventFilter(this);
    updateShape();
    show();
}

std::optional<QRegion> TCaptionRegion::parseRegion(const QString& text) {
    QRegion result;
    bool first = true;
    bool xorNext = false;
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const QChar command = line.at(0).toUpper();
        if (command == QLatin1Char('X') && line.size() == 1) {
            xorNext = true;
            continue;
        }
        if (command != QLatin1Char('R')) {
            return std::nullopt;
        }
        const QStringList numbers = line.mid(1).split(QLatin1Char(','));
        if (numbers.size() != 4) {
            return std::nullopt;
        }
        int v[4] = {};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            v[i] = numbers[i].trimmed().toInt(&ok);
            if (!ok) {
                return std::nullopt;
            }
        }
        const QRegion shape(QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]));
        if (first) {
            result = shape;
        } else if (xorNext) {
            result ^= shape;
        } else {
            result += shape;
        }
        first = false;
        xorNext = false;
    }
    return result;
}

bool TCaptionRegion::setRegion(const QString& text) {
    regionText_ = text;
    const std::optional<QRegion> parsed = parseRegion(text);
    area_ = parsed.value_or(QRegion());
    updateShape();
    return parsed.has_value();
}

bool TCaptionRegion::containsPoint(QPoint windowPoint) const {
    return area_.contains(windowPoint);
}

void TCaptionRegion::updateShape() {
    QWidget* window = parentWidget();
    if (window == nullptr) {
        return;
    }
    setGeometry(0, 0, window->width(), window->height());
    // An empty mask would mean no mask at all; a window without a caption
    // area gets a child that covers nothing instead.
    if (area_.isEmpty()) {
        hide();
        return;
    }
    setMask(area_);
    raise();
    show();
}

bool TCaptionRegion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            updateShape();
            break;
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            // Controls added later must not cover the caption area.
            if (!area_.isEmpty()) {
                raise();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCaptionRegion::mousePressEvent(QMouseEvent* event) {
    QWidget* window = parentWidget();
    const QPoint local = event->position().toPoint();
    if (window == nullptr || !containsPoint(local)) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        pressGlobal_ = event->globalPosition().toPoint();
        pressWindowPos_ = window->geometry().topLeft();
        if (auto* glue = qobject_cast<TCustomGlueForm*>(window)) {
            glue->beginCaptionDrag(pressGlobal_);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton && Menu != nullptr) {
        Menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    event->accept();
}

void TCaptionRegion::mouseMoveEvent(QMouseEvent* event) {
    QWidget* window = parentWidget();
    if (!dragging_ || window == nullptr || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (auto* glue = qobject_cast<TCustomGlueForm*>(window)) {
        glue->captionDragTo(global);
    } else {
        window->move(pressWindowPos_ + (global - pressGlobal_));
    }
}

void TCaptionRegion::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        return;
    }
    dragging_ = false;
    if (auto* glue = qobject_cast<TCustomGlueForm*>(parentWidget())) {
        glue->endCaptionDrag();
    }
}

void TCaptionRegion::mouseDoubleClickEvent(QMouseEvent* event) {
    // Neither window can be maximised: a double click is a plain press.
    mousePressEvent(event);
}
