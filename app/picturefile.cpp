#include "app/picturefile.h"

#include <QDir>
#include <QSaveFile>

QStringList saveDialogFilters(const QString& filterText) {
    QStringList filters;
    const QStringList parts = filterText.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        const QString suffix =
            QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        if (description.endsWith(suffix))
            filters << description;
        else if (description.isEmpty())
            filters << suffix;
        else
            filters << description + QLatin1Char(' ') + suffix;
    }
    return filters;
}

TStatus savePictureFile(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    const auto fail = [&path](const QString& reason) {
        return TStatus::failed(QDir::toNativeSeparators(path).toStdString(), reason.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!picture.save(&file, "BMP")) {
        file.cancelWriting();
        return fail(file.error() != QFileDevice::NoError
                        ? file.errorString()
                        : QStringLiteral("the picture could not be encoded"));
    }
    if (!file.commit())
        return fail(file.errorString());
    return {};
}

QRect printRect(int pictureWidth, int pictureHeight, int printerDpiX, int screenDpiY) {
    const float scale = static_cast<float>(printerDpiX) / static_cast<float>(screenDpiY);
    const float w = static_cast<float>(pictureWidth) * scale;
    const float h = static_cast<float>(pictureHeight) * scale;
    return QRect(0, 0, static_cast<int>(w), static_cast<int>(h));
}
