#pragma once
// The fixture the form tests that need the DataServer share: the dataserver program on a fresh copy
// of a database that holds the system's schema (brought up to it once per test program), a checker
// client to prepare and read the database, and the waits and screenshots of the frame tests. The
// checker's data client is the first of the process, so it is also the one the frames' sessions
// use.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "DsTestSupport.h"

class QWidget;

class SchemaServerFixture : public testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Runs the statements in order; the first error's text, empty when all succeeded.
    static QString run(const QStringList& statements);
    // The rows of a select, each the row's values joined by ":" (null shows as "-").
    static QStringList rows(const QString& sql);
    // Processes events and deferred calls until condition holds; false after 20 seconds.
    static bool waitFor(const std::function<bool()>& condition);
    // Lets posted events and deferred calls run.
    static void settle();
    // Saves a picture of widget as name.png in the build folder.
    static void screenshot(QWidget* widget, const QString& name);

    static DsServerProcess* server;
    static DsTestClient* client;
    static TXSQLSession* checker;
};
