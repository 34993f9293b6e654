#include "templates/sharedstringtable.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <vector>

// The table keeps the texts it is given at their indexes, in memory and past its memory in a file.
namespace {

using templates::SharedStringTable;

// Texts of every length from none to a few hundred characters, some Chinese, and one as long as a
// shared string can be, which straddles blocks.
std::vector<QString> sampleTexts(int count)
{
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i) {
        if (i == count / 3)
            texts.push_back(QString(SharedStringTable::maxStringLength, u'长'));
        else
            texts.push_back(QStringLiteral("物料%1-").arg(i) + QString(i % 300, QChar(u'a' + i % 26)));
    }
    return texts;
}

TEST(SharedStringTableTest, GivesEachTextBackAtItsIndexWhereverItIsKept)
{
    const std::vector<QString> texts = sampleTexts(30000);
    // No memory, every block in the file, and more than all texts.
    for (const qint64 memory : {qint64(0), qint64(64) << 20}) {
        SCOPED_TRACE(memory);
        SharedStringTable table(memory);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            table.append(texts[i]);
            // The last text at once, while it may still be in the block being filled.
            ASSERT_EQ(table.text(qsizetype(i)), texts[i]);
        }
        ASSERT_EQ(table.size(), qsizetype(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(table.text(qsizetype(i)), texts[i]) << i;
        // In any order, which takes the blocks back from the file again and again.
        QRandomGenerator random(20240501);
        for (int round = 0; round < 20000; ++round) {
            const qsizetype index = random.bounded(table.size());
            ASSERT_EQ(table.text(index), texts[std::size_t(index)]) << index;
        }
    }
}

TEST(SharedStringTableTest, RefusesATextLongerThanAWorkbookHolds)
{
    SharedStringTable table(0);
    EXPECT_THROW(table.append(QString(SharedStringTable::maxStringLength + 1, u'x')),
                 automation::AutomationError);
}

} // namespace
