// Names and display words of the telegram header values.
#include <gtest/gtest.h>

#include "model/TelegramTypes.h"

TEST(TelegramTypes, ProtocolNamesAndUnnamedValues) {
    EXPECT_EQ(MessageTypeName(1), "MSG_ACK");
    EXPECT_EQ(MessageTypeName(17), "MSG_ALLIVE");
    EXPECT_EQ(MessageTypeName(114), "MSG_STATUS_REQ_APPL");
    // A type without a name gives an empty string, not an error. Having no name does not keep a
    // type from being used: the diagnosis menu's test telegrams include types 20 and 101.
    for (int unnamed : {18, 19, 20, 101, 102, 103, kGatewayNoticeMsgType}) {
        EXPECT_EQ(MessageTypeName(unnamed), "") << unnamed;
    }
    EXPECT_EQ(DataTypeName(0), "NO_DATA");
    EXPECT_EQ(DataTypeName(26), "MEMORY32");
    EXPECT_EQ(DataTypeName(240), "ARRAY");
    // Type 54 is among the unnamed ones, although SetPayload has a rule of its own for it.
    for (int unnamed : {5, 8, 9, 10, 11, 24, 25, 53, 54, 55, 56}) {
        EXPECT_EQ(DataTypeName(unnamed), "") << unnamed;
    }
    EXPECT_EQ(BatteryStateName(0), "BATTERIE_LEER");
    EXPECT_EQ(BatteryStateName(4), "BATTERIE_VOLL");
    EXPECT_EQ(BatteryStateName(7), "Netzversorgt");
    EXPECT_EQ(BatteryStateName(5), "");
    EXPECT_EQ(BatteryStateName(6), "");
}

TEST(TelegramTypes, ComposerAndMonitorWords) {
    EXPECT_EQ(MessageClassComposerText(1), "direkt (ohne Routing)");
    EXPECT_EQ(MessageClassComposerText(3), "geroutet");
    EXPECT_EQ(OriginComposerText(1), "zyklische Nachricht");
    EXPECT_EQ(OriginComposerText(4), "Engineering Tool");

    // The monitor words end in a comma and a space so that they can be strung together in one
    // line. Values without a class of their own, here 0 and 15, still get a text.
    const std::pair<int, const char*> classes[] = {
        {1, "direkt, "},          {2, "ack, "},     {3, "geroutet, "},
        {4, "broadcast, "},       {5, "waylist, "}, {0, "unknown TelType, "},
        {15, "unknown TelType, "}};
    for (const auto& [value, text] : classes) EXPECT_EQ(MessageClassMonitorText(value), text);

    // Origin is a three-bit header field, so these eight rows are all the values a telegram can
    // carry; 2, 6 and 7 share the fallback text.
    const std::pair<int, const char*> origins[] = {
        {0, "user event, "}, {1, "zyklisch, "}, {2, "unknown klasse, "}, {3, "home manager, "},
        {4, "tool, "},       {5, "answer, "},   {6, "unknown klasse, "}, {7, "unknown klasse, "}};
    for (const auto& [value, text] : origins) EXPECT_EQ(OriginMonitorText(value), text);

    EXPECT_EQ(RequestFlagMonitorText(1), "request, ");
    EXPECT_EQ(RequestFlagMonitorText(0), "");
    EXPECT_EQ(RequestFlagMonitorText(2), "unknown request, ");
    // Confirm kind has two bits. Kind 0 adds nothing to the line, and 3 is the one value without a
    // meaning of its own.
    EXPECT_EQ(ConfirmKindMonitorText(0), "");
    EXPECT_EQ(ConfirmKindMonitorText(1), "confirm, ");
    EXPECT_EQ(ConfirmKindMonitorText(2), "E2E-confirm, ");
    EXPECT_EQ(ConfirmKindMonitorText(3), "unknown confirm, ");
    // This word brings its comma in front, unlike the ones above, so it can follow text that does
    // not end in a separator.
    EXPECT_EQ(ResentFlagMonitorText(1), ", Resended");
    EXPECT_EQ(ResentFlagMonitorText(0), "");

    EXPECT_EQ(BatteryStateMonitorText(7), "Netzversorgt, ");
    EXPECT_EQ(BatteryStateMonitorText(0), "Batterie:0, ");
    EXPECT_EQ(BatteryStateMonitorText(4), "Batterie:4, ");
    EXPECT_EQ(BatteryStateMonitorText(5), "Batterie:5");
    EXPECT_EQ(BatteryStateMonitorText(6), "Batterie:6");
}
