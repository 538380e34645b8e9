// What a verification counts as held: the records sent against the records
// the indicator sends back, field by field, with only the named
// equivalences letting two different texts pass.
#include "transfer/RecordComparison.h"

#include <gtest/gtest.h>

namespace {

using namespace dalmet::transfer;

TEST(FieldHeldAlike, OnlyTheNamedEquivalencesPass)
{
    struct Case {
        FieldCode code;
        const char* sent;
        const char* held;
        bool alike;
    };
    const Case cases[] = {
        {FieldCode::TrimmedText, " 5000", "5000", true},   // blanks around a number
        {FieldCode::IndexPlusOne, "3 ", "3", true},
        {FieldCode::Flag, "1", "0", false},
        {FieldCode::Resolution, "0.02", "0.025", false},
        {FieldCode::IndexPlusOne, "3x", "3", false},
        {FieldCode::Number, "0", "", false},
        {FieldCode::Resolution, "0.01", "0.0100", true},   // the decimals the upload cuts
        {FieldCode::Resolution, "1.0", "1.0000", true},
        {FieldCode::Resolution, "10.0", "1.0", false},
        {FieldCode::Hex, "0D", "0d", true},                // hex case
        {FieldCode::Hex, "0D", "0A", false},
        {FieldCode::Hex, "", "0D", false},
        {FieldCode::Text, " 12", "12", false},             // a text keeps its blanks
        {FieldCode::Quoted, "\"lb\"", "\"LB\"", false},
        {FieldCode::Text, "LB", "lb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldHeldAlike(c.code, QString::fromLatin1(c.sent), QString::fromLatin1(c.held)), c.alike)
            << "sent \"" << c.sent << "\", held \"" << c.held << "\"";
}

TEST(FieldHeldAlike, EveryRuleHasAReason)
{
    ASSERT_FALSE(heldAlikeRules().empty());
    for (const HeldAlikeRule& r : heldAlikeRules()) {
        EXPECT_GT(qstrlen(r.name), 0u);
        EXPECT_GT(qstrlen(r.reason), 20u) << r.name;
    }
}

const QStringList kSent{
    "[CFG],0,2,1,0,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,",
    "[CAL], 5000,1,4,4,1.0,1,2,",
    "[ANY],1,1,1,1,0,",
    "[420],0,5000,1,1,,,",
    "[TKT],t,10,6,d,10,8,G,12,8,",
    "[PRN],1,1,12,1,",
    "[CST],<A>,[,]<G>,",
    "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,",
    "[TAD],14,05,09,12,31,26,",
};

// The sent records as an indicator that keeps them would send them back:
// its own forms of the same values, and in place of one line, another.
QStringList heldWith(const QString& replaced = {}, const QString& by = {})
{
    QStringList held{
        "[CFG],0,2,1,0,0,0,0,0,\"Barrels\",1.0,1.0000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,",
        "[CAL],5000,1,4,4,1.0000,1,2,",
        "[ANY],1,1,1,1,0,",
        "[420],0,5000,1,1,",
        "[TKT],G,12,8,t,10,6,d,10,8,",
        "[PRN],1,1,12,1,",
        "[CST],<A>,[,]<G>,",
        "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0d,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,",
        "[TAD],12,00,00,01,01,26,",
    };
    if (!replaced.isEmpty())
        for (QString& l : held)
            if (l.startsWith(replaced.left(6)))
                l = by;
    return held;
}

TEST(CompareSentWithHeld, TheIndicatorsOwnFormsOfTheSameSetMatch)
{
    const QList<FieldMismatch> m = compareSentWithHeld(kSent, heldWith());
    EXPECT_TRUE(m.isEmpty()) << (m.isEmpty() ? "" : m[0].text().toStdString());
}

TEST(CompareSentWithHeld, EachFieldThatDiffersIsNamed)
{
    struct Case {
        const char* heldLine;
        const char* mismatch;
    };
    const Case cases[] = {
        // A unit flag, which the download takes from the editor's boxes.
        {"[CFG],0,2,1,0,1,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,",
         "[CFG] field 5 (gm Units): sent \"0\", holds \"1\""},
        // The network type, from the editor's option buttons.
        {"[ANY],1,1,1,1,1,", "[ANY] field 5 (Network Type): sent \"0\", holds \"1\""},
        // A character field that went as its default.
        {"[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0A,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,",
         "[CFM] field 13 (Poll Char Token): sent \"0D\", holds \"0A\""},
        // A resolution with another significant digit.
        {"[CAL],5000,1,4,4,1.5000,1,2,", "[CAL] field 5 (Division Size): sent \"1.0\", holds \"1.5000\""},
        // A setpoint that was sent, in a record that ends early.
        {"[420],0,5000,1,", "[420] field 4 (420 Enabled): sent \"1\", not sent back"},
        {"[TKT],t,10,6,d,10,8,G,12,9,", "[TKT]: sent \"t,10,6,d,10,8,G,12,8,\", holds \"t,10,6,d,10,8,G,12,9,\""},
        {"[CST],<A>[,]<G>,", "[CST]: sent \"<A>,[,]<G>,\", holds \"<A>[,]<G>,\""},
        {"[PRN],1,1,12,1,,", nullptr}, // an empty field after the last known one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldLine);
        const QList<FieldMismatch> m = compareSentWithHeld(kSent, heldWith(QString::fromLatin1(c.heldLine),
                                                                            QString::fromLatin1(c.heldLine)));
        if (!c.mismatch) {
            EXPECT_TRUE(m.isEmpty());
            continue;
        }
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].text(), QString::fromLatin1(c.mismatch));
    }
}

TEST(CompareSentWithHeld, ARecordTheIndicatorDoesNotSendBackIsNotHeld)
{
    QStringList sent = kSent;
    sent.insert(8, "[CS2],<W>,");
    const QList<FieldMismatch> m = compareSentWithHeld(sent, heldWith());
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].record, Record::CS2);
    EXPECT_TRUE(m[0].heldMissing);
    EXPECT_EQ(m[0].text(), "[CS2]: sent \"<W>,\", not sent back");
}

} // namespace
