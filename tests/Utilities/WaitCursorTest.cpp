// The wait cursor of a scope: set while the scope lasts, restored on every way out, nested
// scopes each giving back only what they set.
#include "Utilities/CWaitCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

Qt::CursorShape ShownShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;
}

TEST(WaitCursor, NestedScopesAndExceptionsRestoreTheCursorTheyFound)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        const CWaitCursor outer;
        EXPECT_EQ(ShownShape(), Qt::WaitCursor);
        {
            const CWaitCursor inner;
            EXPECT_EQ(ShownShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(ShownShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(ShownShape(), Qt::CrossCursor);

    try {
        const CWaitCursor failing;
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ShownShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
