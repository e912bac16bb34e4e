// The data file of a template: what it reads, the one-line error naming the line for each fault,
// its bounds, and the text it writes reading back to the same definitions.
#include "core/data/data_definitions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ParseError(const QByteArray& text) {
    try {
        TkvDataDefinitions::Parse(text, "t.kvdata");
    } catch (const TkvDataFileError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(DataDefinitions, ReadsConnectionQueriesAndCsvFiles) {
    const TkvDataDefinitions d = TkvDataDefinitions::Parse("\xEF\xBB\xBF# shop\r\n"
                                                           "[connection]\r\n"
                                                           "database = sqlite:data/shop.sqlite\r\n"
                                                           "\n"
                                                           "[data Invoices]\n"
                                                           "sql = select id\n"
                                                           "    from invoices\n"
                                                           "# a comment between the lines of a value\n"
                                                           "\n"
                                                           "\t order by id  \n"
                                                           "[data Prices]\n"
                                                           "CSV = ../prices.csv\n"
                                                           "separator = tab\n"
                                                           "encoding = windows-1252\n",
                                                           "t.kvdata");
    EXPECT_EQ(d.Database, "sqlite:data/shop.sqlite");
    ASSERT_EQ(d.Sets.size(), 2u);
    EXPECT_EQ(d.Sets[0].Name, "Invoices");
    EXPECT_EQ(d.Sets[0].Kind, TkvDataSetDefinition::Source::Sql);
    EXPECT_EQ(d.Sets[0].Sql, "select id\nfrom invoices\norder by id");
    EXPECT_EQ(d.Sets[1].Kind, TkvDataSetDefinition::Source::Csv);
    EXPECT_EQ(d.Sets[1].CsvPath, "../prices.csv");
    EXPECT_EQ(d.Sets[1].Separator, '\t');
    EXPECT_EQ(d.Sets[1].Encoding, "windows-1252");
    EXPECT_TRUE(d.Find("prices"));

    const QDir folder("/reports/shop");
    EXPECT_EQ(d.ResolvedDatabase(folder), "sqlite:/reports/shop/data/shop.sqlite");
    EXPECT_EQ(TkvDataDefinitions::ResolvedCsvPath(d.Sets[1], folder), "/reports/prices.csv");
    EXPECT_EQ(TkvDataDefinitions::FileFor("/reports/shop/invoice.kvf"), "/reports/shop/invoice.kvdata");
    EXPECT_EQ(TkvDataDefinitions::Parse("", "t.kvdata"), TkvDataDefinitions());
}

TEST(DataDefinitions, EachFaultIsOneLineNamingTheLine) {
    const struct {
        QByteArray text;
        const char* error;
    } cases[] = {
        {"database = sqlite:a\n", "t.kvdata:1: 'database' stands before any section"},
        {"[connection]\ndatabase = mysql://x\n", "t.kvdata:2: the database is sqlite:PATH or postgresql://HOST/DB"},
        {"[connection]\ndatabase = sqlite:a\n[connection]\ndatabase = sqlite:b\n",
         "t.kvdata:4: the connection is given twice"},
        {"[connection]\nuser = ann\n", "t.kvdata:2: unknown key 'user' (database)"},
        {"[connection]\ndatabase = postgres://ann:pw@host/db\n",
         "t.kvdata:2: a password is never kept in the data file: PostgreSQL takes it from PGPASSWORD or ~/.pgpass"},
        {"[connection]\ndatabase = postgresql://host/db?password=pw\n", "t.kvdata:2: a password is never kept"},
        {"[data A]\nsql = select 1\n[data a]\n", "t.kvdata:3: data set a is defined twice"},
        {"[data 1x]\n", "t.kvdata:1: '1x' is no data set name"},
        {"[data A.B]\n", "t.kvdata:1: 'A.B' is no data set name"},
        {"[datasets]\n", "t.kvdata:1: unknown section [datasets] ([connection] or [data NAME])"},
        {"[data A\n", "t.kvdata:1: a section line ends in ]"},
        {"\n\n[data A]\nseparator = ;\n", "t.kvdata:3: data set A has neither sql nor csv"},
        {"[data A]\nsql = select 1\ncsv = a.csv\n", "t.kvdata:3: a data set has either sql or csv, not both"},
        {"[data A]\nsql = select 1\nsql = select 2\n", "t.kvdata:3: 'sql' is given twice"},
        {"[data A]\nsql =\n", "t.kvdata:1: data set A has an empty query"},
        {"[data A]\ncsv = a.csv\nseparator = ;;\n", "t.kvdata:3: the separator is one character or \"tab\""},
        {"[data A]\ncsv = a.csv\nencoding = klingon\n", "t.kvdata:3: unknown encoding 'klingon'"},
        {"[data A]\nsql = select 1\nencoding = windows-1252\n",
         "t.kvdata:1: data set A: separator and encoding belong to a CSV file"},
        {"[data A]\nsql select 1\n", "t.kvdata:2: expected KEY = VALUE"},
        {"[data A]\n  from x\n", "t.kvdata:2: an indented line continues no value"},
        {"[data A]\ncsv = a.csv\n  more\n", "t.kvdata:3: an indented line continues no value"},
        {"[data A]\nsql = select '\xff'\n", "t.kvdata:2: the line is not UTF-8 text"},
        {QByteArray("[data A]\nsql = select 1\0\n", 24), "t.kvdata:2: the line holds a zero byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.constData());
        const QString error = ParseError(c.text);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_FALSE(error.contains('\n')) << error.toStdString();
    }
}

// A damaged file cannot make the reader hold more than the bounds allow.
TEST(DataDefinitions, SizesAreBounded) {
    const QByteArray longLine = "[data A]\nsql = " + QByteArray(TkvDataDefinitions::MaxLineBytes, 'x') + "\n";
    EXPECT_TRUE(ParseError(longLine).startsWith("t.kvdata:2: the line is longer than")) << ParseError(longLine).toStdString();

    QByteArray longValue = "[data A]\nsql = select\n";
    const QByteArray piece = "  " + QByteArray(1000, 'x') + "\n";
    while (longValue.size() < TkvDataDefinitions::MaxValueBytes + 2000) longValue += piece;
    EXPECT_TRUE(ParseError(longValue).startsWith("t.kvdata:2: the value is longer than")) << ParseError(longValue).toStdString();

    QByteArray manySets;
    for (int i = 0; i <= TkvDataDefinitions::MaxDataSets; ++i)
        manySets += "[data S" + QByteArray::number(i) + "]\ncsv = a\n";
    EXPECT_TRUE(ParseError(manySets).contains("more than 256 data sets")) << ParseError(manySets).toStdString();

    EXPECT_TRUE(ParseError(QByteArray(TkvDataDefinitions::MaxFileBytes + 1, '#')).startsWith("t.kvdata: the data file is larger than"));
}

// What Serialize writes reads back to the same definitions; a password is never written.
TEST(DataDefinitions, WhatIsWrittenReadsBack) {
    TkvDataDefinitions d;
    d.Database = "postgresql://ann:secret@db.example:5433/shop?sslmode=require";
    TkvDataSetDefinition q;
    q.Name = "Lines";
    q.Sql = "select *\n\n  from lines   \nwhere x = ':a # b'";
    d.Sets.push_back(q);
    TkvDataSetDefinition csv;
    csv.Name = "Prices";
    csv.Kind = TkvDataSetDefinition::Source::Csv;
    csv.CsvPath = "prices list.csv";
    csv.Separator = ';';
    csv.Encoding = "ISO-8859-1";
    d.Sets.push_back(csv);

    const QByteArray text = d.Serialize();
    EXPECT_FALSE(text.contains("secret")) << text.constData();
    const TkvDataDefinitions back = TkvDataDefinitions::Parse(text, "t.kvdata");
    EXPECT_EQ(back.Database, "postgresql://ann@db.example:5433/shop?sslmode=require");
    ASSERT_EQ(back.Sets.size(), 2u);
    EXPECT_EQ(back.Sets[0].Sql, "select *\nfrom lines\nwhere x = ':a # b'");
    EXPECT_EQ(back.Sets[1], csv);

    QTemporaryDir dir;
    const QString path = dir.filePath("r.kvdata");
    back.Save(path);
    EXPECT_EQ(TkvDataDefinitions::Load(path), back);
}

} // namespace
