#include "app/numberentry.h"

#include "symbology/types.h"
#include "symbology/upcean.h"

QString editMaskFor(int type) {
    if (type == btAutodetect)
        return QStringLiteral("");
    if (type < btEAN13 || type > btUPCE)
        return {};
    const int length = upcean::numberLength(static_cast<TBarcodeType>(type));
    const QString picture =
        type == btUPCE ? QStringLiteral("\\0") + QString(length - 1, u'9') : QString(length, u'9');
    return picture + QStringLiteral(";1;_");
}
