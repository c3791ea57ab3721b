/*
 * Checks FbConnectParams against a table of locations. A "host:" or "host/port:" prefix must count
 * as remote and get the "Providers=Remote" string. Plain paths must stay local and get
 * "Providers=Engine12", including paths with a colon after a slash or dot.
 */
#include <gtest/gtest.h>

#include "FbConnectParams.h"

TEST(FbConnectParams, TellsServerLocationsFromFilePaths) {
    struct Case {
        const char* location;
        bool remote;
    };
    const Case cases[] = {
        {"/var/lib/zvz/zovozavaziz.fdb", false},
        {"data/zovozavaziz.fdb", false},
        {"zovozavaziz.fdb", false},
        {"/tmp/a:b.fdb", false},  // a colon inside a path is no server
        {"./x:y.fdb", false},
        {"dbhost:/var/lib/zvz/zovozavaziz.fdb", true},
        {"dbhost/3051:/var/lib/zvz/zovozavaziz.fdb", true},
        {"10.0.0.5:zovozavaziz", true},
        {"localhost/gds_db:/data/z.fdb", true},
    };
    for (const Case& c : cases) {
        FbConnectParams params;
        params.location = QString::fromLatin1(c.location);
        EXPECT_EQ(params.isRemote(), c.remote) << c.location;
        EXPECT_EQ(params.providers(), c.remote ? "Providers=Remote" : "Providers=Engine12")
            << c.location;
    }
}
