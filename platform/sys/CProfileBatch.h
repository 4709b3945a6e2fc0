#pragma once

/// A scope around many settings writes of one thread (a dialog's OK, the first start's defaults):
/// the store keeps them in memory, where every read of the process sees them at once, and writes
/// them to the file together in one locked change when the outermost batch of the thread ends.
/// Batches nest; other threads' writes are not held back by it.

#include "platform/sys/CProfileStore.h"

class CProfileBatch {
public:
    explicit CProfileBatch(CProfileStore& store = AfxGetProfileStore());
    ~CProfileBatch();
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;

private:
    CProfileStore& m_store;
};
