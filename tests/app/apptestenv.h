// What the window tests share: a temporary program folder with the data
// files, settings kept in a temporary folder, a language file with known
// texts, and a watcher that answers the next modal window.
#pragma once

#include "app/about.h"
#include "app/langtext.h"
#include "app/mainwindow.h"
#include "chrome/flatcontrols.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "platform/appdir.h"
#include "platform/settings.h"
#include "symbology/types.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// Texts of the test language: short and distinct, so every description
// line can be written out in full.
inline const char* const kTestLanguage = "// texts for the window tests\r\n"
                                         "0=Auto\r\n"
                                         "1=Kind\r\n"
                                         "2=Num\r\n"
                                         "3=Lookup\r\n"
                                         "4=Number <%s>\r\n"
                                         "5=Prefix: \r\n"
                                         "6=Info: \r\n"
                                         "7=Opts\r\n"
                                         "9=About it\r\n"
                                         "10=Help me\r\n"
                                         "11=No type\r\n"
                                         "12=Failed: \r\n"
                                         "13=Bad length\r\n"
                                         "14=Bad EAN-13 chars\r\n"
                                         "15=Corrected\r\n"
                                         "16=Checks: \r\n"
                                         "28=Shut|Shut this window\r\n"
                                         "29=Min|Minimise the program\r\n"
                                         "30=Exit|Exit the program\r\n"
                                         "31=Go|Check the number\r\n"
                                         "32=Kind|Choose the kind\r\n"
                                         "33=Out|The outcome\r\n"
                                         "34=Still here\r\n"
                                         "35=Store|Store the picture\r\n"
                                         "36=Pictures|*.bmp|All files|*.*\r\n"
                                         "37=Tray\r\n"
                                         "38=Tray|Use the tray\r\n"
                                         "42=Bad UPC-A chars\r\n"
                                         "43=Bad EAN-8 chars\r\n"
                                         "44=Prod\r\n"
                                         "48=Num|Type the number\r\n"
                                         "49=Bad UPC-E chars\r\n"
                                         "51=Printer...\r\n"
                                         "53=Menu|Open the menu\r\n"
                                         "60=ISBN \r\n"
                                         "61=ISBN-10 \r\n"
                                         "62=Area \r\n"
                                         "63=No ISBN range\r\n"
                                         "64=ISSN \r\n"
                                         "65=Variant \r\n"
                                         "66=ISMN \r\n"
                                         "90=Issue <%s>\r\n"
                                         "91=Price <%s>\r\n"
                                         "92=Add-on of 2 or 5\r\n"
                                         "100=&Export...\r\n"
                                         "101=Export|Export for print\r\n"
                                         "102=&Copy\r\n"
                                         "103=Copy|Copy the picture\r\n"
                                         "104=Fmt\r\n"
                                         "105=Res\r\n"
                                         "106=Mag\r\n"
                                         "107=BWR\r\n"
                                         "108=Margins\r\n"
                                         "109=Prints at <%s>\r\n"
                                         "381=Use: \r\n"
                                         "413=GS1|Look up at GS1\r\n"
                                         "414=Open Library|Look up the book\r\n"
                                         "415=ISSN Portal|Look up the serial\r\n"
                                         "792=Unassigned (%s)\r\n"
                                         "796=Is %1 for %2\r\n"
                                         "797=%1 gives %2\r\n";

class TAppTestEnv {
  public:
    // A program folder holding the packed tables and English.lng from the build
    // and Test.lng with the texts above, settings in a folder of their own, products.dat in the
    // program folder.
    TAppTestEnv() {
        QStandardPaths::setTestModeEnabled(true);
        QDir(dir.path()).mkpath(QStringLiteral("app"));
        QDir(dir.path()).mkpath(QStringLiteral("settings"));
        const QString settingsDir = dir.filePath(QStringLiteral("settings"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
        copyData(QStringLiteral("barcodes.par"));
        copyData(QStringLiteral("barcodes8.par"));
        copyData(QStringLiteral("isbnranges.par"));
        copyData(QStringLiteral("English.lng"));
        writeTestLanguage();
        location.AppDir = QDir::toNativeSeparators(appDir() + QLatin1Char('/')).toStdString();
        location.ProductsPath = (appDir() + QStringLiteral("/products.dat")).toStdString();
    }

    QString appDir() const { return dir.filePath(QStringLiteral("app")); }
    QString appFile(const QString& name) const { return appDir() + QLatin1Char('/') + name; }

    void copyData(const QString& name) const {
        QFile::copy(QStringLiteral(ZIN_RUNTIME_DIR "/") + name, appFile(name));
    }
    void writeFile(const QString& name, const QByteArray& contents) const {
        QFile file(appFile(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
    }
    void writeTestLanguage() const { writeFile(QStringLiteral("Test.lng"), kTestLanguage); }

    // The settings store the windows read and write.
    std::unique_ptr<QSettings> settings() const {
        return std::make_unique<QSettings>(QString::fromLatin1(kOrganisation),
                                           QString::fromLatin1(kApplication));
    }
    void storeSettings(std::initializer_list<std::pair<const char*, QString>> values) const {
        auto s = settings();
        for (const auto& [name, text] : values)
            s->setValue(QLatin1String(name), text);
        s->sync();
    }

    QTemporaryDir dir;
    TDataLocation location;
};

// Both windows, wired as the program entry wires them, with a language.
struct TWindows {
    TWindows(const TAppTestEnv& env, const QString& language = QStringLiteral("Test"))
        : fm(env.location), fmAbout(fm.CheckCount) {
        fm.setAboutWindow(&fmAbout);
        fm.SetLanguage(language);
    }
    Tfm fm;
    TfmAbout fmAbout;
};

// Answers the next modal window that opens (a message box or a dialog)
// with answer, which must close it; records the message box texts seen.
// A picture reading's progress dialog, which shows once the reading takes
// a moment (any reading can, on a busy machine), is left to close by itself
// and not counted, unless the watcher is told to answer it too: rejecting
// it would cancel the reading.
class TModalWatcher {
  public:
    using TAnswer = std::function<void(QWidget*)>;
    enum class TProgress { LeftAlone, Answered };

    explicit TModalWatcher(TAnswer answer = {}, TProgress progress = TProgress::LeftAlone)
        : answer_(std::move(answer)), progress_(progress) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;
    int seen = 0;

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last_)
            return;
        if (progress_ == TProgress::LeftAlone && qobject_cast<QProgressDialog*>(modal))
            return;
        last_ = modal;
        ++seen;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            icons << box->icon();
        }
        if (answer_)
            answer_(modal);
        else
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    }

    TAnswer answer_;
    TProgress progress_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

// Chooses path in an open file dialog, as a user typing it would, and
// accepts. selectFile alone leaves the name field as it is while that has
// the keyboard focus, which the dialog may or may not have been given yet.
inline void ChooseInFileDialog(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

// The first line of a product store that is not a number of its type as a
// successful check leaves it (length, digits only, right check digit), TAB,
// and a name on one line (no TAB, not blank, not padded, at most 1,000
// characters), ended by CR LF; empty when every line is. The check digit is
// worked out here, by the GS1 rule, and UPC-E numbers are expanded to UPC-A
// for it.
inline QString FirstBadStoreLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(cannot read %1)").arg(path);
    const QByteArray text = file.readAll();
    if (!text.isEmpty() && !text.endsWith("\r\n"))
        return QStringLiteral("(no CR LF at the end)");
    const auto checkDigitRight = [](const QByteArray& digits) {
        int sum = 0;
        for (int i = 0; i < digits.size() - 1; ++i) {
            const int weight = (digits.size() - 1 - i) % 2 == 1 ? 3 : 1;
            sum += weight * (digits[i] - '0');
        }
        return (10 - sum % 10) % 10 == digits.back() - '0';
    };
    const auto upcA = [](const QByteArray& e) {
        const QByteArray d = e.mid(1, 6);
        QByteArray m;
        switch (d[5]) {
        case '0':
        case '1':
        case '2':
            m = d.left(2) + d[5] + "0000" + d.mid(2, 3);
            break;
        case '3':
            m = d.left(3) + "00000" + d.mid(3, 2);
            break;
        case '4':
            m = d.left(4) + "00000" + d[4];
            break;
        default:
            m = d.left(5) + "0000" + d[5];
        }
        return "0" + m + e[7];
    };
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray line = lines[i];
        const QList<QByteArray> fields = line.chopped(1).split('\t');
        bool good = line.endsWith('\r') && fields.size() == 3;
        const QByteArray number = good ? fields[1] : QByteArray();
        const int type = good ? fields[0].toInt() : 0;
        const int lengths[] = {0, 13, 12, 8, 8};
        good =
            good && type >= 1 && type <= 4 && QByteArray::number(type) == fields[0] &&
            number.size() == lengths[type] &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (good && type == 4)
            good = number[0] == '0' && checkDigitRight(upcA(number));
        else if (good)
            good = checkDigitRight(number);
        const QByteArray name = good ? fields[2] : QByteArray();
        const QString decoded = QString::fromUtf8(name);
        const qsizetype characters =
            decoded.toUtf8() == name ? decoded.toUcs4().size() : name.size();
        good = good && !name.isEmpty() && !name.contains('\r') && !name.startsWith(' ') &&
               !name.endsWith(' ') && characters <= 1000;
        if (!good)
            return QString::fromLatin1(line.toPercentEncoding(" "));
    }
    return {};
}

inline QStringList MemoLines(const Tfm& fm) {
    return fm.memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
