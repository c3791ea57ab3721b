/*
 * Checks the DisplayTexts conversions between stored codes and display texts: collection types in
 * both directions, well status texts and chipper log type texts, including how null and unknown
 * values come out.
 */
#include <gtest/gtest.h>

#include "DisplayTexts.h"

namespace {

TEST(DisplayTexts, CollectionTypeText) {
    // Codes match only in their exact case: a lowercase m and a null value both give the error
    // text.
    const std::vector<std::pair<XVariant, QString>> cases{
        {XVariant::fromString(QStringLiteral("M")), QStringLiteral("Manual")},
        {XVariant::fromString(QStringLiteral("R")), QStringLiteral("Relacional")},
        {XVariant::fromString(QStringLiteral("C")), QStringLiteral("Chipper")},
        {XVariant::fromString(QStringLiteral("m")), QStringLiteral("Erro Tipo Coleta")},
        {XVariant::null(), QStringLiteral("Erro Tipo Coleta")},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DisplayTexts::collectionTypeText(value), text);
}

TEST(DisplayTexts, CollectionTypeCodeBothWays) {
    using DisplayTexts::collectionTypeCode;
    // With true, letters become numbers and null counts as 0; an unknown letter such as X comes
    // back unchanged.
    EXPECT_EQ(collectionTypeCode(XVariant::null(), true).toInt(), 0);
    EXPECT_EQ(collectionTypeCode(XVariant::fromString(QStringLiteral("R")), true).toInt(), 1);
    EXPECT_EQ(collectionTypeCode(XVariant::fromString(QStringLiteral("C")), true).toInt(), 2);
    EXPECT_EQ(collectionTypeCode(XVariant::fromString(QStringLiteral("X")), true).toString(),
              QStringLiteral("X"));
    // With false, numbers become letters and null becomes M; an unknown number such as 7 comes
    // back unchanged.
    EXPECT_EQ(collectionTypeCode(XVariant::null(), false).toString(), QStringLiteral("M"));
    EXPECT_EQ(collectionTypeCode(XVariant::fromInt(1), false).toString(), QStringLiteral("R"));
    EXPECT_EQ(collectionTypeCode(XVariant::fromInt(2), false).toString(), QStringLiteral("C"));
    EXPECT_EQ(collectionTypeCode(XVariant::fromInt(7), false).toInt(), 7);
}

TEST(DisplayTexts, WellStatusText) {
    EXPECT_EQ(DisplayTexts::wellStatusText(0), QStringLiteral("Disponível."));
    EXPECT_EQ(DisplayTexts::wellStatusText(3), QStringLiteral("Enviado ao Laboratório."));
    EXPECT_EQ(DisplayTexts::wellStatusText(99), QStringLiteral("Poço duplicado na Placa."));
    // An unknown status carries its own number in the text.
    EXPECT_EQ(DisplayTexts::wellStatusText(-4), QStringLiteral("Status Desconhecido (-4)"));
}

TEST(DisplayTexts, ChipperLogTypeLeavesUnknownValuesAlone) {
    QString text = QStringLiteral("antes");
    // An unmapped value such as 5 leaves the text argument as it was, while null and mapped values
    // overwrite it.
    DisplayTexts::chipperLogTypeText(XVariant::fromInt(5), text);
    EXPECT_EQ(text, QStringLiteral("antes"));
    DisplayTexts::chipperLogTypeText(XVariant::null(), text);
    EXPECT_EQ(text, QStringLiteral("Null"));
    DisplayTexts::chipperLogTypeText(XVariant::fromInt(99), text);
    EXPECT_EQ(text, QStringLiteral("SMT. SELECIONADA"));
    DisplayTexts::chipperLogTypeText(XVariant::fromInt(3), text);
    EXPECT_EQ(text, QStringLiteral("MERGE CREATE"));
}

}  // namespace
