/*
 * Makes class records findable by name and answers questions about descent. Static registration
 * objects add pointers to their records to one mutex-guarded list, which FromName searches.
 * IsKindOf asks the object's virtual GetRuntimeClass for its record, and IsDerivedFrom follows the
 * base links from there.
 */
#include "platform/core/CObject.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<CRuntimeClass*> classes;
};

// Built on the first call, so registrations made by static initialisers in other sources find a
// ready list in whatever order they run.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const CRuntimeClassRegistration kpRegisterCObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Starts at this record itself, so a class counts as derived from itself.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // When two records share a name, the one registered first is returned.
    for (CRuntimeClass* p : r.classes) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(CRuntimeClass* pClass)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.classes.push_back(pClass);
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
