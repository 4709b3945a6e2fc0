/*
 * Checks the class records that the DECLARE and IMPLEMENT macros build for a chain of three,
 * CCircle from CShape from CObject: their contents, the kind tests along the chain, and making
 * objects from a record.
 */
#include "platform/core/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Declared as dynamic only: it has a record for kind tests, but none that can create an object.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    // Not zero, so that a created object shows its constructor ran.
    int m_nRadius = 7;
};

} // namespace

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(CObject, RuntimeClassRecordsAndKinds)
{
    CCircle circle;
    const CObject& obj = circle;
    EXPECT_STREQ(obj.GetRuntimeClass()->m_lpszClassName, "CCircle");
    EXPECT_EQ(obj.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CShape));
    EXPECT_EQ(obj.GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObject)));
    // Derivation counts in one direction only.
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CCircle)));
}

TEST(CObject, CreationByClassAndByName)
{
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(static_cast<CCircle*>(made.get())->m_nRadius, 7);
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}
