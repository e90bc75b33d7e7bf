// The About window: the texts built at creation, the check count label,
// the links, and closing a modal showing.
#include "tests/app/apptestenv.h"

#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "data/constants.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

class AboutTest : public QObject {
    Q_OBJECT
  private slots:
    void titleLinesAndLinks();
    void countLabelCentredAtEveryShowing();
    void emptyEntryShowsTheCountAlone();
    void modalShowingEndsWithOk();
};

void AboutTest::titleLinesAndLinks() {
    TAppTestEnv env;
    TWindows w(env);
    TfmAbout& about = w.fmAbout;
    QCOMPARE(about.objectName(), QStringLiteral("fmAbout"));
    QCOMPARE(about.size(), QSize(213, 197));
    QCOMPARE(about.Titler->toPlainText(), QStringLiteral("Zintarra 1.4\nBuild 15 from 08/19/07\n") +
                                              QLatin1String(zin::kMakerWebAddressLine));
    QVERIFY(about.Titler->isReadOnly());
    QCOMPARE(about.Titler->focusPolicy(), Qt::NoFocus);

    QCOMPARE(about.InternetLink->text(), QStringLiteral("Zintarra Web-site"));
    QCOMPARE(hint(about.InternetLink), QStringLiteral("Visit our site"));
    const QString web = QStringLiteral("http://") + QLatin1String(zin::kMakerWebHost) +
                        QStringLiteral("/cgi-bin/visits.pl?prog=Zintarra&version=1.4&lang=");
    QVERIFY2(about.InternetLink->Link.startsWith(web), qPrintable(about.InternetLink->Link));
    const QString country = about.InternetLink->Link.mid(web.size());
    QCOMPARE(country, aboutCountryCode());
    QCOMPARE(country.size(), 2);

    QCOMPARE(about.EMail->text(), QLatin1String(zin::kSupportAddress));
    QCOMPARE(hint(about.EMail), QStringLiteral("E-mail"));
    QCOMPARE(about.EMail->Link, QStringLiteral("mailto:") + QLatin1String(zin::kSupportAddress) +
                                    QStringLiteral("?subject=Zintarra 1.4 Build 15 from 08/19/07"));

    QCOMPARE(about.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(about.OKButton->isDefault());
    QCOMPARE(hint(about.btnClose), QStringLiteral("Shut|Shut this window"));
}

void AboutTest::countLabelCentredAtEveryShowing() {
    TAppTestEnv env;
    TWindows w(env);
    w.fm.CheckCount = 3;
    w.fmAbout.show();
    QCOMPARE(w.fmAbout.labTotalFiles->text(), QStringLiteral("Checks: 3"));
    const QLabel* label = w.fmAbout.labTotalFiles;
    QCOMPARE(label->x(), (213 - label->width()) / 2);
    w.fmAbout.close();

    w.fm.btnCheckClick();
    w.fmAbout.show();
    QCOMPARE(label->text(), QStringLiteral("Checks: 4"));
    QCOMPARE(label->x(), (213 - label->width()) / 2);
    w.fmAbout.close();
}

void AboutTest::emptyEntryShowsTheCountAlone() {
    TAppTestEnv env;
    env.writeFile(QStringLiteral("Bare.lng"), "16=\r\n");
    TWindows w(env, QStringLiteral("Bare"));
    w.fm.CheckCount = 12;
    w.fmAbout.show();
    QCOMPARE(w.fmAbout.labTotalFiles->text(), QStringLiteral("12"));
    w.fmAbout.close();
}

void AboutTest::modalShowingEndsWithOk() {
    TAppTestEnv env;
    TWindows w(env);
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = w.fmAbout.isVisible() && QApplication::activeModalWidget() == &w.fmAbout;
        QTest::mouseClick(w.fmAbout.OKButton, Qt::LeftButton);
    });
    w.fm.mnAbout->trigger();
    QVERIFY(wasModal);
    QVERIFY(!w.fmAbout.isVisible());
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
