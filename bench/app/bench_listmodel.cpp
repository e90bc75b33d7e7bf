// The list window's model beside zintarra-check: the time to open and check
// a CSV of a million supplier lines (name;GTIN;quantity) in the model, and
// zintarra-check on the same file with the same column, header and the
// input's columns kept, taken in turn in the same run; medians and their
// ratio, and the memory per line the model keeps (its own bytes, and the
// growth of the process's peak). Run by hand (target bench_list); never a
// test.
#include "app/listmodel.h"

#include "data/language.h"
#include "data/prefixes.h"
#include "data/products.h"
#include "data/publications.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kRounds = 5;

int checkDigit(const std::string& data) {
    int sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        sum += (data[data.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Mostly valid EAN-13 and EAN-8 numbers, some with a wrong check digit,
// some too short or with a letter.
void writeList(const std::string& path) {
    std::mt19937 random(23);
    std::ofstream out(path, std::ios::binary);
    out << "Artikel;EAN;Menge\r\n";
    for (int line = 0; line < kLines; ++line) {
        const int roll = static_cast<int>(random() % 100);
        std::string data = std::to_string(1 + random() % 9);
        const int length = roll % 3 == 0 ? 6 : 11;
        for (int i = 0; i < length; ++i)
            data += static_cast<char>('0' + random() % 10);
        std::string number = data + static_cast<char>('0' + checkDigit(data));
        if (roll >= 95)
            number = number.substr(0, 7);
        else if (roll >= 90)
            number.back() = static_cast<char>('0' + (number.back() - '0' + 1) % 10);
        out << "Artikel " << line << ';' << number << ';' << (random() % 50) << "\r\n";
    }
}

// The process's peak resident memory (VmHWM) and current (VmRSS), in KiB.
long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    while (status >> name) {
        if (name == field) {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_listmodel ZINTARRA-CHECK DATA-DIR/\n");
        return 2;
    }
    const QString check = QString::fromLocal8Bit(argv[1]);
    const std::string dataDir = argv[2];
    loadLanguage(dataDir, "English", LangStrings);
    TPrefixTable prefixes, prefixes8;
    TIsbnRanges ranges;
    LoadPrefixTable(dataDir, prefixes);
    loadPrefixTable8(dataDir, prefixes8);
    loadIsbnRanges(dataDir, ranges);
    const TProductStore products;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("supplier.csv"));
    writeList(path.toStdString());

    std::vector<double> modelSeconds, checkSeconds;
    double bytesPerLine = 0, peakPerLine = 0;
    std::size_t rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(check, {QStringLiteral("--data"), QString::fromStdString(dataDir),
                              QStringLiteral("--input"), path, QStringLiteral("--column"),
                              QStringLiteral("2"), QStringLiteral("--header"),
                              QStringLiteral("--keep-columns"), QStringLiteral("--format"),
                              QStringLiteral("csv")});
        process.waitForFinished(-1);
        checkSeconds.push_back(timer.nsecsElapsed() / 1e9);

        const long before = statusKib("VmRSS:");
        {
            TListModel model(prefixes, {&prefixes8, &ranges}, products);
            QEventLoop loop;
            QObject::connect(&model, &TListModel::finished, &loop, &QEventLoop::quit);
            timer.restart();
            model.open(path);
            loop.exec();
            modelSeconds.push_back(timer.nsecsElapsed() / 1e9);
            rows = model.list().rows();
            bytesPerLine = static_cast<double>(model.list().bytes()) / static_cast<double>(rows);
            if (round == 0)
                peakPerLine = (statusKib("VmHWM:") - before) * 1024.0 / static_cast<double>(rows);
        }
    }
    const double model = median(modelSeconds), batch = median(checkSeconds);
    std::printf("list of %zu lines, %d rounds taken in turn\n", rows, kRounds);
    std::printf("zintarra-check --column 2 --header --keep-columns --format csv: median %.3f s\n",
                batch);
    std::printf("list model open and check:                                   median %.3f s\n",
                model);
    std::printf("ratio model / zintarra-check: %.2f\n", model / batch);
    std::printf("model memory: %.1f bytes per line kept, %.1f bytes per line peak growth\n",
                bytesPerLine, peakPerLine);
    return 0;
}
