#include "app/printcheck.h"

#include "app/langtext.h"
#include "app/printreport.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/jetbutton.h"
#include "data/langids.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kWidth = 660;
constexpr int kHeight = 720;
constexpr int kCropHeight = 220;

} // namespace

TfmPrintCheck::TfmPrintCheck(QWidget* parent) : TCustomGlueForm(parent) {
    setObjectName(QStringLiteral("fmPrintCheck"));
    setFont(chrome::windowFont());
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(236, 240, 246));
    setPalette(look);

    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setGeometry(16, 10, kWidth - 70, 24);
    QFont bold = font();
    bold.setBold(true);
    Caption->setFont(bold);
    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->move(kWidth - 36, 10);
    CaptionRegion = new TCaptionRegion(this, QStringLiteral("R0,0,%1,36").arg(kWidth - 40));

    Crop = new QLabel(this);
    Crop->setObjectName(QStringLiteral("Crop"));
    Crop->setAlignment(Qt::AlignCenter);
    Crop->setGeometry(16, 40, kWidth - 32, kCropHeight);
    Crop->setStyleSheet(QStringLiteral("background: white; border: 1px solid #b0b8c4;"));
    // The figures scroll where a language's explanations take more lines
    // than the window has room for.
    FiguresScroll = new QScrollArea(this);
    FiguresScroll->setObjectName(QStringLiteral("FiguresScroll"));
    FiguresScroll->setFrameShape(QFrame::NoFrame);
    FiguresScroll->setWidgetResizable(true);
    FiguresScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FiguresScroll->viewport()->setBackgroundRole(QPalette::Window);
    FiguresScroll->setGeometry(16, 48 + kCropHeight, kWidth - 32, kHeight - kCropHeight - 100);
    Figures = new QLabel;
    Figures->setObjectName(QStringLiteral("Figures"));
    Figures->setTextFormat(Qt::RichText);
    Figures->setWordWrap(true);
    Figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FiguresScroll->setWidget(Figures);

    btnSave = new QPushButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(kWidth - 296, kHeight - 38, 180, 26);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setGeometry(kWidth - 106, kHeight - 38, 90, 26);
    connect(btnSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { close(); });
    connect(btnClose, &TJetButton::clicked, this, [this] { close(); });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { close(); });
    chrome::applyRoundOutline(this);
    relabel();
}

void TfmPrintCheck::relabel() {
    Caption->setText(titleFromCaption(lang(msg::kPrintCheckItem)));
    setWindowTitle(Caption->text());
    btnSave->setText(titleFromCaption(lang(msg::kPrintCheckSave)));
}

void TfmPrintCheck::showReport(const scan::TScannedSymbol& symbol, const QString& name) {
    symbol_ = symbol;
    name_ = name;
    const QImage crop = reportCrop(symbol.Figures);
    Crop->setPixmap(crop.isNull() ? QPixmap()
                                  : QPixmap::fromImage(crop.scaled(Crop->size() - QSize(4, 4),
                                                                   Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation)));
    Figures->setText(reportHtml(symbol, name));
    FiguresScroll->ensureVisible(0, 0);
    btnSave->setEnabled(symbol.Figures.Measured);
    relabel();
}

void TfmPrintCheck::saveClick() {
    const QString proposed =
        QString::fromStdString(symbol_.Number) + QStringLiteral("-print-check.pdf");
    const QString path =
        QFileDialog::getSaveFileName(this, titleFromCaption(lang(msg::kPrintCheckSave)), proposed,
                                     QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const TStatus status = writeReportPdf(symbol_, name_, path);
    if (!status)
        QMessageBox::warning(this, QStringLiteral("Zintarra"),
                             QString::fromStdString(status.message()));
}
