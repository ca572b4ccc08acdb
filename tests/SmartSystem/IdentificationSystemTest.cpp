#include "SmartSystem/CIdentificationSystem.h"

#include <gtest/gtest.h>

namespace {

// Small classes registered only by these tests.
class CTestIdentityBase : public CIdentificationSystem
{
    ZV_CLASS(CTestIdentityBase)
public:
    int tag = 1;
};

class CTestIdentityDerived : public CTestIdentityBase
{
    ZV_CLASS(CTestIdentityDerived)
};

}  // namespace

ZV_REGISTER_CLASS(CTestIdentityBase, CIdentificationSystem);
ZV_REGISTER_CLASS(CTestIdentityDerived, CTestIdentityBase);

namespace {

CIdentificationSystem* makeOther()
{
    auto* o = new CTestIdentityBase;
    o->tag = 99;
    return o;
}

TEST(IdentificationSystem, CommandBase)
{
    EXPECT_EQ(CIdentificationSystem::ClassCommandBase(0), 4096);
    EXPECT_EQ(CIdentificationSystem::ClassCommandBase(-1), Q_INT64_C(429496733596));
    EXPECT_EQ(CTestIdentityBase::s_commandBase,
              qint64(quint32(Crc32OfString(QStringLiteral("CTestIdentityBase")))) * 100 + 4096);
}

TEST(IdentificationSystem, IdentifierIsCrcOfName)
{
    EXPECT_EQ(CTestIdentityDerived::s_classId, qint32(Crc32OfString(QStringLiteral("CTestIdentityDerived"))));
    CTestIdentityDerived d;
    EXPECT_EQ(d.GetClassID(), CTestIdentityDerived::s_classId);
    EXPECT_EQ(d.GetClassName(), QStringLiteral("CTestIdentityDerived"));
    std::unique_ptr<CIdentificationSystem> copy(d.CreateNew());
    EXPECT_TRUE(CIdentificationSystem::IsExactClass(copy.get(), CTestIdentityDerived::s_classId));
}

TEST(IdentificationSystem, FirstRegistrationWins)
{
    EXPECT_TRUE(CTestIdentityBase::s_registered);
    EXPECT_FALSE(CIdentificationSystem::RegisterClass(CTestIdentityBase::s_classId, QStringLiteral("Other"),
                                                      0, &makeOther));
    std::unique_ptr<CIdentificationSystem> o(CIdentificationSystem::CreateObject(CTestIdentityBase::s_classId));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(static_cast<CTestIdentityBase*>(o.get())->tag, 1);
    EXPECT_EQ(CIdentificationSystem::FindClassEntry(CTestIdentityBase::s_classId)->className,
              QStringLiteral("CTestIdentityBase"));
}

TEST(IdentificationSystem, UnknownIdentifierCreatesNothing)
{
    EXPECT_EQ(CIdentificationSystem::CreateObject(zv::ClassIdOf("CNobodyRegisteredThis")), nullptr);
}

TEST(IdentificationSystem, DerivationWalk)
{
    const qint32 common = zv::ClassIdOf("CCommonInterface");
    const qint32 unregistered = zv::ClassIdOf("CNotRegistered");
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(unregistered, unregistered));
    EXPECT_FALSE(CIdentificationSystem::IsDerivedFrom(unregistered, CIdentificationSystem::s_classId));
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CTestIdentityDerived::s_classId, CIdentificationSystem::s_classId));
    EXPECT_FALSE(CIdentificationSystem::IsDerivedFrom(CTestIdentityBase::s_classId, CTestIdentityDerived::s_classId));
    // The walk reaches the base name every chain ends at.
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CTestIdentityDerived::s_classId, common));
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(common, common));

    CTestIdentityDerived d;
    CTestIdentityBase b;
    EXPECT_TRUE(CIdentificationSystem::IsKindOf(&d, CTestIdentityBase::s_classId));
    EXPECT_FALSE(CIdentificationSystem::IsExactClass(&d, CTestIdentityBase::s_classId));
    EXPECT_TRUE(CIdentificationSystem::IsKindOfObject(&d, &b));
    EXPECT_FALSE(CIdentificationSystem::IsKindOfObject(&b, &d));
    EXPECT_TRUE(CIdentificationSystem::IsKindOfName(&d, QStringLiteral("CIdentificationSystem")));
    EXPECT_FALSE(CIdentificationSystem::IsKindOfObject(&d, nullptr));
    EXPECT_FALSE(CIdentificationSystem::IsKindOf(nullptr, CTestIdentityBase::s_classId));
    EXPECT_FALSE(CIdentificationSystem::IsExactClass(nullptr, CTestIdentityBase::s_classId));
    EXPECT_FALSE(CIdentificationSystem::IsKindOfName(nullptr, QStringLiteral("CIdentificationSystem")));
}

TEST(IdentificationSystem, NameLookupIsCaseSensitive)
{
    bool found = true;
    EXPECT_EQ(CIdentificationSystem::FindClassId(QStringLiteral("ctestidentitybase"), &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(CIdentificationSystem::FindClassId(QStringLiteral("CTestIdentityBase"), &found),
              CTestIdentityBase::s_classId);
    EXPECT_TRUE(found);
    // NameToId does not enter names; ClassNameToId does.
    // A name unique to this run, so the test also holds under --gtest_repeat.
    static int run = 0;
    const QString fresh = QStringLiteral("CFreshlyConvertedName%1").arg(++run);
    CIdentificationSystem::NameToId(fresh);
    CIdentificationSystem::FindClassId(fresh, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(CIdentificationSystem::ClassNameToId(fresh), qint32(Crc32OfString(fresh)));
    CIdentificationSystem::FindClassId(fresh, &found);
    EXPECT_TRUE(found);
}

TEST(IdentificationSystem, NameWithWideCharacterHashesAsQuestionMark)
{
    EXPECT_EQ(CIdentificationSystem::NameToId(QString::fromUtf8("C\u4e2d")),
              CIdentificationSystem::NameToId(QStringLiteral("C?")));
}

}  // namespace
