#include "QZThreadType.h"

#include <gtest/gtest.h>

TEST(QZThreadType, NamesAndUnknownValues) {
    struct Case {
        QZThreadType type;
        const char* text;
    } cases[] = {
        {QZThreadType::Main, "Main"},
        {QZThreadType::HTTP, "HTTP"},
        {QZThreadType::PreviewGeneration, "PreviewGeneration"},
        {QZThreadType::OfficeDocDecoder, "OfficeDocDecoder"},
        {QZThreadType::DataRunloop, "DataRunloop"},
        {QZThreadType::Test, "Test"},
        {QZThreadType::SingleTask, "SingleTask"},
        {QZThreadType::Other, "Other"},
        {static_cast<QZThreadType>(13), "Unknown: 13"},
        {static_cast<QZThreadType>(-1), "Unknown: -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_string(c.type), c.text);
}
