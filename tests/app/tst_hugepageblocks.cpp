// The process's own allocator for large blocks: every block is usable and distinct, more blocks than
// it keeps track of still work, and a freed block goes back to the system at once.
#include <QFile>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr std::size_t large = std::size_t(40) << 20;

// Resident memory of the process in KiB, from the kernel's own count.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class TestHugePageBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeBlocksAreDistinctAndWritable()
    {
        // More blocks than the allocator keeps apart, so the last ones come from the heap.
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 80; ++i) {
            blocks.push_back(std::make_unique<char[]>(large));
            blocks.back()[0] = char(i);
            blocks.back()[large - 1] = char(i + 1);
        }
        for (int i = 0; i < 80; ++i) {
            QCOMPARE(blocks[i][0], char(i));
            QCOMPARE(blocks[i][large - 1], char(i + 1));
            QCOMPARE(blocks[i][large / 2], char(0)); // make_unique value-initialises
        }
        blocks.clear();
        std::vector<int> grown;
        for (int i = 0; i < 20'000'000; ++i)
            grown.push_back(i); // reallocates through several large blocks
        QCOMPARE(grown[19'999'999], 19'999'999);
        QCOMPARE(grown[12'345'678], 12'345'678);
    }

    void aFreedBlockGoesBack()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer keeps freed blocks in quarantine");
#endif
        const qint64 before = residentKiB();
        QVERIFY(before > 0);
        auto block = std::make_unique<char[]>(std::size_t(200) << 20);
        QVERIFY(residentKiB() - before >= 190 * 1024);
        block.reset();
        QVERIFY2(residentKiB() - before < 20 * 1024, "the freed block stayed resident");
    }
};

QTEST_GUILESS_MAIN(TestHugePageBlocks)
#include "tst_hugepageblocks.moc"
