/*
 * Checks that a graphics restore marks existing graphics lost, runs the installed restore handler
 * exactly once, and remakes every font under its old handle, setting each registered lost flag.
 * The fixture installs a counting handler before each test and removes it afterwards, so the count
 * covers only the test's own restore.
 */
#include <gtest/gtest.h>

#include "media/display/modes/graphics_restore.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_from_images.h"
#include "media/image/graph_image_ops.h"
#include "tests/media/graphics/font_test_support.h"

namespace {

using graphics_test::FontTest;

// Lives outside the fixture because the handler is a captureless lambda that can reach only
// globals, so the constructor resets it.
int g_handlerCalls = 0;

class DeviceLossRestore : public FontTest {
protected:
    DeviceLossRestore()
    {
        g_handlerCalls = 0;
        SetGraphicsRestoreHandlerImpl([] { ++g_handlerCalls; });
    }
    ~DeviceLossRestore() override { SetGraphicsRestoreHandlerImpl(nullptr); }
};

TEST_F(DeviceLossRestore, GraphicsAreMarkedLostTheHandlerRunsOnceAndFontsAreRebuilt)
{
    ASSERT_TRUE(started_);
    GraphImage image{};
    ASSERT_EQ(CreateGraphImage(8, 8, &image), 0);
    const GraphicHandle graphic = CreateGraphicFromGraphImage(&image);
    ReleaseGraphImage(&image);
    ASSERT_NE(graphic, -1);
    const FontHandle font = CreateFontToHandleImpl(nullptr, 12, 4, 0, -1, -1, 0, -1, -1);
    ASSERT_NE(font, -1);
    int fontLost = 0;
    SetFontLostFlagPointerImpl(font, &fontLost);

    EXPECT_EQ(RestoreGraphicsSystem(), 0);
    EXPECT_EQ(g_handlerCalls, 1);
    ASSERT_NE(LookupGraphic(graphic), nullptr);
    EXPECT_EQ(LookupGraphic(graphic)->lost, 1);
    EXPECT_EQ(fontLost, 1) << "every font was made again";
    EXPECT_EQ(IsFontHandleValid(font), 1) << "under its old handle";
}

}  // namespace
