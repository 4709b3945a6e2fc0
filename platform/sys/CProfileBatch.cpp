/*
 * Ties the store's batch calls to one object's lifetime.
 */
#include "platform/sys/CProfileBatch.h"

CProfileBatch::CProfileBatch(CProfileStore& store) : m_store(store) { m_store.BeginBatch(); }

CProfileBatch::~CProfileBatch() { m_store.EndBatch(); }
