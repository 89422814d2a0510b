// Tests of the counter table and command counter names.
#include "QZCounters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

struct CodeCase {
    QZCounter QZCounters::*member;
    const char* code;
};

// Every member in declaration order with the code it must hold.
const CodeCase kCodes[] = {
    {&QZCounters::BU, "BU"},       {&QZCounters::BD, "BD"},       {&QZCounters::BX, "BX"},
    {&QZCounters::MC, "MC"},       {&QZCounters::TS, "TS"},       {&QZCounters::NI, "NI"},
    {&QZCounters::BN, "BN"},       {&QZCounters::V0, "V0"},       {&QZCounters::V1, "V1"},
    {&QZCounters::V2, "V2"},       {&QZCounters::V3, "V3"},       {&QZCounters::V4, "V4"},
    {&QZCounters::V5, "V5"},       {&QZCounters::V6, "V6"},       {&QZCounters::V8, "V8"},
    {&QZCounters::V9, "V9"},       {&QZCounters::V10, "V10"},     {&QZCounters::VX, "VX"},
    {&QZCounters::OS, "OS"},       {&QZCounters::PO, "PO"},       {&QZCounters::DT, "DT"},
    {&QZCounters::ND, "ND"},       {&QZCounters::DA, "DA"},       {&QZCounters::DC, "DC"},
    {&QZCounters::DCN, "DCN"},     {&QZCounters::DD, "DD"},       {&QZCounters::DDS, "DDS"},
    {&QZCounters::DDM, "DDM"},     {&QZCounters::DH, "DH"},       {&QZCounters::DM, "DM"},
    {&QZCounters::DN, "DN"},       {&QZCounters::DO, "DO"},       {&QZCounters::DP, "DP"},
    {&QZCounters::DS, "DS"},       {&QZCounters::DV, "DV"},       {&QZCounters::AA, "AA"},
    {&QZCounters::AB, "AB"},       {&QZCounters::AC, "AC"},       {&QZCounters::AD, "AD"},
    {&QZCounters::AE, "AE"},       {&QZCounters::AF, "AF"},       {&QZCounters::AG, "AG"},
    {&QZCounters::AH, "AH"},       {&QZCounters::AI, "AI"},       {&QZCounters::AJ, "AJ"},
    {&QZCounters::AK, "AK"},       {&QZCounters::AL, "AL"},       {&QZCounters::AM, "AM"},
    {&QZCounters::AN, "AN"},       {&QZCounters::AO, "AO"},       {&QZCounters::AP, "AP"},
    {&QZCounters::AQ, "AQ"},       {&QZCounters::AR, "AR"},       {&QZCounters::AS, "AS"},
    {&QZCounters::AT, "AT"},       {&QZCounters::AU, "AU"},       {&QZCounters::AV, "AV"},
    {&QZCounters::AW, "AW"},       {&QZCounters::AX, "AX"},       {&QZCounters::AY, "AY"},
    {&QZCounters::AZ, "AZ"},       {&QZCounters::A1, "A1"},       {&QZCounters::A2, "A2"},
    {&QZCounters::A3, "A3"},       {&QZCounters::A4, "A4"},       {&QZCounters::A5, "A5"},
    {&QZCounters::A6, "A6"},       {&QZCounters::A7, "A7"},       {&QZCounters::A8, "A8"},
    {&QZCounters::A9, "A9"},       {&QZCounters::A0, "A0"},       {&QZCounters::AQE, "AQE"},
    {&QZCounters::AF2, "AF2"},     {&QZCounters::AF3, "AF3"},     {&QZCounters::AR1, "AR1"},
    {&QZCounters::ASE, "ASE"},     {&QZCounters::EA, "EA"},       {&QZCounters::EU, "EU"},
    {&QZCounters::EV, "EV"},       {&QZCounters::EB, "EB"},       {&QZCounters::IA, "IA"},
    {&QZCounters::IM, "IM"},       {&QZCounters::EXV, "EXV"},     {&QZCounters::FS, "FS"},
    {&QZCounters::SR, "SR"},       {&QZCounters::SN, "SN"},       {&QZCounters::SB, "SB"},
    {&QZCounters::SD, "SD"},       {&QZCounters::SX, "SX"},       {&QZCounters::SP, "SP"},
    {&QZCounters::ST, "ST"},       {&QZCounters::SO, "SO"},       {&QZCounters::CMR, "CMR"},
    {&QZCounters::CMN, "CMN"},     {&QZCounters::CMB, "CMB"},     {&QZCounters::CMD, "CMD"},
    {&QZCounters::CMX, "CMX"},     {&QZCounters::CMO, "CMO"},     {&QZCounters::CRF, "CRF"},
    {&QZCounters::CRE, "CRE"},     {&QZCounters::ILA, "ILA"},     {&QZCounters::ILI, "ILI"},
    {&QZCounters::ILP, "ILP"},     {&QZCounters::ENEV, "ENEV"},   {&QZCounters::IOF, "IOF"},
    {&QZCounters::IOI, "IOI"},     {&QZCounters::IOFI, "IOFI"},   {&QZCounters::IOK, "IOK"},
    {&QZCounters::IOGT, "IOGT"},   {&QZCounters::IOFFV, "IOFFV"}, {&QZCounters::ASFB, "ASFB"},
    {&QZCounters::ASIG, "ASIG"},   {&QZCounters::ASFI, "ASFI"},   {&QZCounters::ASF, "ASF"},
    {&QZCounters::ASFS, "ASFS"},   {&QZCounters::ASP, "ASP"},     {&QZCounters::ASVB, "ASVB"},
    {&QZCounters::IOQFI, "IOQFI"}, {&QZCounters::IOQFS, "IOQFS"}, {&QZCounters::IOQP, "IOQP"},
    {&QZCounters::IOQVB, "IOQVB"}, {&QZCounters::CDBU, "CDBU"},   {&QZCounters::CDBD, "CDBD"},
    {&QZCounters::CDAQ, "CDAQ"},   {&QZCounters::CDAAE, "CDAAE"}, {&QZCounters::CDAAU, "CDAAU"},
    {&QZCounters::CDAR, "CDAR"},   {&QZCounters::CDABU, "CDABU"}, {&QZCounters::CDABD, "CDABD"},
    {&QZCounters::CDGQ, "CDGQ"},   {&QZCounters::CDGAE, "CDGAE"}, {&QZCounters::CDGAU, "CDGAU"},
    {&QZCounters::CDGR, "CDGR"},   {&QZCounters::CDGBU, "CDGBU"}, {&QZCounters::CDGBD, "CDGBD"},
    {&QZCounters::CDMQ, "CDMQ"},   {&QZCounters::CDMAE, "CDMAE"}, {&QZCounters::CDMAU, "CDMAU"},
    {&QZCounters::CDMR, "CDMR"},   {&QZCounters::CDMBU, "CDMBU"}, {&QZCounters::CDMBD, "CDMBD"},
    {&QZCounters::CDSQ, "CDSQ"},   {&QZCounters::CDSAE, "CDSAE"}, {&QZCounters::CDSAU, "CDSAU"},
    {&QZCounters::CDSR, "CDSR"},   {&QZCounters::CDSBU, "CDSBU"}, {&QZCounters::CDSBD, "CDSBD"},
    {&QZCounters::MDQ, "MDQ"},     {&QZCounters::MDSBU, "MDSBU"}, {&QZCounters::MDSBD, "MDSBD"},
    {&QZCounters::PSK, "PSK"},     {&QZCounters::PAL, "PAL"},     {&QZCounters::PGP, "PGP"},
    {&QZCounters::PDP, "PDP"},     {&QZCounters::TP, "TP"},       {&QZCounters::RP, "RP"},
    {&QZCounters::TF1, "TF1"},     {&QZCounters::TF2, "TF2"},     {&QZCounters::TF3, "TF3"},
    {&QZCounters::TF4, "TF4"},     {&QZCounters::TF5, "TF5"},     {&QZCounters::TF6, "TF6"},
    {&QZCounters::CP, "CP"},       {&QZCounters::FDOOM, "FDOOM"}, {&QZCounters::FDOOB, "FDOOB"},
    {&QZCounters::FDUNK, "FDUNK"}, {&QZCounters::MT, "MT"},       {&QZCounters::MG, "MG"},
    {&QZCounters::C1S, "C1S"},     {&QZCounters::C1F, "C1F"},     {&QZCounters::C2S, "C2S"},
    {&QZCounters::C2F, "C2F"},     {&QZCounters::C3S, "C3S"},     {&QZCounters::C3F, "C3F"},
    {&QZCounters::C4S, "C4S"},     {&QZCounters::C4F, "C4F"},     {&QZCounters::C5S, "C5S"},
    {&QZCounters::C5F, "C5F"},     {&QZCounters::C6S, "C6S"},     {&QZCounters::C6F, "C6F"},
    {&QZCounters::C7S, "C7S"},     {&QZCounters::C7F, "C7F"},     {&QZCounters::C8S, "C8S"},
    {&QZCounters::C8F, "C8F"},     {&QZCounters::C9S, "C9S"},     {&QZCounters::C9F, "C9F"},
    {&QZCounters::FO, "FO"},       {&QZCounters::DL, "DL"},       {&QZCounters::SU, "SU"},
    {&QZCounters::IM_2, "IM"},     {&QZCounters::IP, "IP"},       {&QZCounters::OP, "OP"},
    {&QZCounters::CL, "CL"},       {&QZCounters::AC_2, "AC"},     {&QZCounters::NC, "NC"},
    {&QZCounters::EL, "EL"},       {&QZCounters::SI, "SI"},       {&QZCounters::SF, "SF"},
    {&QZCounters::SA, "SA"},       {&QZCounters::SG, "SG"},       {&QZCounters::SL, "SL"},
    {&QZCounters::SM, "SM"},       {&QZCounters::SS, "SS"},       {&QZCounters::NV, "NV"},
    {&QZCounters::NE, "NE"},       {&QZCounters::EB_2, "EB"},     {&QZCounters::EF, "EF"},
    {&QZCounters::HP, "HP"},       {&QZCounters::LS, "LS"},       {&QZCounters::SQ, "SQ"},
    {&QZCounters::op, "op"},       {&QZCounters::ob, "ob"},       {&QZCounters::oi, "oi"},
    {&QZCounters::ee, "ee"},       {&QZCounters::Q1, "Q1"},       {&QZCounters::R0, "R0"},
    {&QZCounters::R1, "R1"},       {&QZCounters::R2, "R2"},       {&QZCounters::R3, "R3"},
    {&QZCounters::R4, "R4"},       {&QZCounters::R5, "R5"},       {&QZCounters::R6, "R6"},
    {&QZCounters::R7, "R7"},       {&QZCounters::R8, "R8"},       {&QZCounters::R9, "R9"},
    {&QZCounters::RA, "RA"},       {&QZCounters::RB, "RB"},       {&QZCounters::RC, "RC"},
    {&QZCounters::RD, "RD"},       {&QZCounters::RE, "RE"},       {&QZCounters::RF, "RF"},
    {&QZCounters::RG, "RG"},       {&QZCounters::RH, "RH"},       {&QZCounters::LP, "LP"},
    {&QZCounters::LPC, "LPC"},     {&QZCounters::LS_2, "LS"},     {&QZCounters::LM, "LM"},
    {&QZCounters::LU, "LU"},       {&QZCounters::LI, "LI"},
};

TEST(QZCountersTest, EveryMemberHoldsItsCodeInDeclarationOrder) {
    const QZCounters& counters = QZCounters::Counters;
    ASSERT_EQ(std::size(kCodes), 239u);
    // All members are counters, so the table covers every member exactly when the sizes agree.
    EXPECT_EQ(sizeof(QZCounters), std::size(kCodes) * sizeof(QZCounter));
    const QZCounter* expectedAddress = &(counters.*kCodes[0].member);
    for (const CodeCase& c : kCodes) {
        const QZCounter& counter = counters.*c.member;
        EXPECT_EQ(counter.code, c.code);
        EXPECT_EQ(&counter, expectedAddress) << "member out of order: " << c.code;
        expectedAddress = &counter + 1;
    }
    EXPECT_EQ(counters.LI.code, "LI");
}

TEST(QZCountersTest, RepeatedCodesCountUnderOneName) {
    const QZCounters& counters = QZCounters::Counters;
    EXPECT_EQ(counters.AC, counters.AC_2);
    EXPECT_EQ(counters.EB, counters.EB_2);
    EXPECT_EQ(counters.IM, counters.IM_2);
    EXPECT_EQ(counters.LS, counters.LS_2);
    // Codes are case-sensitive.
    EXPECT_NE(counters.op, counters.OP);
}

TEST(QZCountersTest, MakeCounterCopiesTheCode) {
    char code[] = "ZZ";
    QZCounter counter = QZCounters::make_counter(code);
    code[0] = 'A';
    EXPECT_EQ(counter.code, "ZZ");
}

TEST(QZCountersTest, CommandCounterNames) {
    struct Case {
        int command;
        const char* name;
    };
    const Case cases[] = {
        {0, "Y00"},        {5, "Y05"},
        {15, "Y0f"},       {16, "Y10"},
        {31, "Y1f"},       {0x100, "Y100"},
        {0x1234, "Y1234"}, {0x7fffffff, "Y7fffffff"},
        {-1, "Yffffffff"}, {INT32_MIN, "Y80000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZCounters::getCommandCounter(c.command).code, c.name) << c.command;
}

} // namespace
