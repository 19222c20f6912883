// Writes the scan-file fixtures as files: the generator's files into the fuzz
// seed folder, and the writer's output for the golden source into the test
// fixtures. Run it again after a change of the fixtures or the format:
//   cmake --build build --target make_scanfile_fixtures
//   build/bin/make_scanfile_fixtures plugins/scanfile/fuzz/corpus/scan_file plugins/scanfile/tests/fixtures
#include "CScanFileWriter.h"
#include "FakeBandManager.h"
#include "FakeScanner.h"
#include "ScanFileFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace
{
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed folder> <fixture folder>\n", argv[0]);
        return 2;
    }
    const QDir seeds(QString::fromLocal8Bit(argv[1]));
    const QDir fixtures(QString::fromLocal8Bit(argv[2]));
    bool ok = true;
    for (const auto& fixture : ScanFileFixtures::All())
        ok = WriteFile(seeds.filePath(fixture.first), fixture.second.Bytes()) && ok;

    FakeBandManager plan;
    FakeScanner scanner;
    ScanFileFixtures::FillGoldenSource(&scanner, &plan);
    QByteArray golden;
    QString problem;
    ok = CScanFileWriter::Write(&scanner, &golden, &problem) && ok;
    ok = WriteFile(fixtures.filePath(QStringLiteral("writer_golden.sca")), golden) && ok;
    ok = WriteFile(seeds.filePath(QStringLiteral("writer_golden.sca")), golden) && ok;
    return ok ? 0 : 1;
}
