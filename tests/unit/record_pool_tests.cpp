// The pools the grids keep their records in: records taken and given back in any order never
// share a byte, a block is used up before another is made, and no empty block is kept.
#include "landmarks/RecordPool.h"
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>

namespace {

const unsigned DREAM_SIZE = 54;

struct Taken {
    unsigned char* record;
    unsigned char stamp;
};

class Pool {
public:
    explicit Pool(unsigned size) : size(size) { pool.recordSize = size; }
    ~Pool()
    {
        while (!taken.empty())
            GiveBack(0);
    }

    // Takes a record and fills it with a stamp of its own, checked when it is given back.
    bool Take()
    {
        int blocks = pool.blockCount;
        bool allFull = static_cast<int>(taken.size()) == blocks * RECORDS_PER_BLOCK;
        unsigned char* record = static_cast<unsigned char*>(TakeRecord(pool));
        if (!record)
            return false;
        EXPECT_EQ(allFull ? blocks + 1 : blocks, pool.blockCount)
            << "a new block only once every block is full";
        unsigned char stamp = static_cast<unsigned char>(++stamps);
        std::memset(record, stamp, size);
        taken.push_back({record, stamp});
        return true;
    }

    void GiveBack(size_t index)
    {
        Taken record = taken[index];
        taken[index] = taken.back();
        taken.pop_back();
        for (unsigned byte = 0; byte < size; ++byte)
            if (record.record[byte] != record.stamp) {
                ADD_FAILURE() << "a record was written over by another";
                break;
            }
        GiveBackRecord(pool, record.record);
        EXPECT_LE(pool.blockCount, static_cast<int>(taken.size())) << "an empty block was kept";
    }

    RecordPool pool = {};
    unsigned size;
    std::vector<Taken> taken;
    unsigned stamps = 0;
};

}

TEST(RecordPool, RecordsTakenAndGivenBackInAnyOrderStayApartAndTheBlocksGoWithTheirLastRecord)
{
    for (unsigned size : {DREAM_SIZE, 8u}) {
        SCOPED_TRACE(size);
        Pool pool(size);
        std::mt19937 random(20261225);
        for (int i = 0; i < 40000; ++i)
            ASSERT_TRUE(pool.Take());
        EXPECT_EQ((40000 + RECORDS_PER_BLOCK - 1) / RECORDS_PER_BLOCK, pool.pool.blockCount) << "a full grid";
        // Churn as removals and replacements do, then a drain in random order.
        for (int i = 0; i < 100000; ++i) {
            if (random() % 2 && !pool.taken.empty()) {
                pool.GiveBack(random() % pool.taken.size());
            } else if (pool.taken.size() < 40000) {
                ASSERT_TRUE(pool.Take());
            }
        }
        while (!pool.taken.empty())
            pool.GiveBack(random() % pool.taken.size());
        EXPECT_EQ(0, pool.pool.blockCount);
        EXPECT_EQ(nullptr, pool.pool.roomy);
    }
}

TEST(RecordPool, APoolOutOfBlocksRefusesARecordUntilOneIsGivenBack)
{
    Pool pool(8);
    while (pool.Take()) {
    }
    EXPECT_EQ(static_cast<size_t>(MAX_RECORD_BLOCKS) * RECORDS_PER_BLOCK, pool.taken.size());
    EXPECT_FALSE(pool.Take());
    pool.GiveBack(pool.taken.size() / 2);
    EXPECT_TRUE(pool.Take());
}

TEST(RecordPool, GivingEveryRecordBackAtOnceLeavesAnEmptyPoolThatTakesRecordsAgain)
{
    Pool pool(8);
    for (int i = 0; i < 3 * RECORDS_PER_BLOCK + 5; ++i)
        ASSERT_TRUE(pool.Take());
    pool.GiveBack(0);
    GiveBackEveryRecord(pool.pool);
    pool.taken.clear();
    EXPECT_EQ(0, pool.pool.blockCount);
    EXPECT_EQ(nullptr, pool.pool.roomy);
    ASSERT_TRUE(pool.Take());
    EXPECT_EQ(1, pool.pool.blockCount);
}
