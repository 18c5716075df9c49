// Start-up options: idiom, service address from the command line or the environment, the URL
// kept as typed, and clear errors for what cannot be used; and the programs' icon.
#include "launch/LaunchOptions.h"
#include "launch/AppIcon.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// Builds an empty environment rather than the test's own, so an outside LEDGERWICK_SERVER never
// reaches the parser; the variable is set only when `serverVariable` is non-null, so the default
// means "unset" while an empty string would still be set.
LaunchOptions::Parsed parse(QStringList arguments, const QString& serverVariable = {})
{
    QProcessEnvironment environment;
    if (!serverVariable.isNull())
        environment.insert("LEDGERWICK_SERVER", serverVariable);
    // The parser is handed a full command line, so the program name goes in front of the options.
    arguments.prepend("ledgerwick");
    return LaunchOptions::parse(arguments, environment);
}
} // namespace

TEST(LaunchOptions, DefaultsAreTabletAndNoOverrides)
{
    const auto parsed = parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->idiom, LaunchOptions::Idiom::Tablet);
    EXPECT_TRUE(parsed.options->serverAddress.isEmpty());
    EXPECT_TRUE(parsed.options->url.isEmpty());
}

TEST(LaunchOptions, ValuesAreTakenAsGiven)
{
    // The address is given both on the command line and in the variable, so the case shows which
    // one is taken; the URL keeps its capitals and its comma.
    const auto parsed = parse({"--phone", "--server", "https://cmd.example/soap/", "--data-dir", "d", "--config-dir",
                               "c", "PenniWeave://LocalHost/open?amount=12,50"},
                              "https://env.example/soap/");
    ASSERT_TRUE(parsed.options) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.options->idiom, LaunchOptions::Idiom::Phone);
    EXPECT_EQ(parsed.options->serverAddress, "https://cmd.example/soap/") << "the command line wins";
    EXPECT_EQ(parsed.options->dataDir, "d");
    EXPECT_EQ(parsed.options->configDir, "c");
    EXPECT_EQ(parsed.options->url, "PenniWeave://LocalHost/open?amount=12,50") << "no case folding";

    // With no --server option, the variable alone supplies the address.
    const auto fromEnvironment = parse({}, "http://127.0.0.1:8080/soap/");
    ASSERT_TRUE(fromEnvironment.options);
    EXPECT_EQ(fromEnvironment.options->serverAddress, "http://127.0.0.1:8080/soap/");
}

TEST(LaunchOptions, UnusableInputIsAClearError)
{
    // Each case pairs arguments with a piece of the expected error; only containment is checked,
    // so the messages may say more.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--phone", "--tablet"}, "exclude"},
        {{"--server"}, "--server needs a value"},
        {{"--server", "ftp://x.example/"}, "--server needs an http or https address"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--verbose"}, "unexpected argument: --verbose"},
        {{"https://elsewhere.example/"}, "unexpected argument"},
        {{"penniweave://localhost/open", "penniweave://localhost/settings"}, "unexpected argument"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = parse(arguments);
        EXPECT_FALSE(parsed.options) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(parsed.error.contains(message)) << qPrintable(parsed.error);
    }
    // A variable that is not a usable address fails the whole parse, and the error names the
    // variable first.
    const auto badVariable = parse({}, "not a url");
    EXPECT_FALSE(badVariable.options);
    EXPECT_TRUE(badVariable.error.startsWith("LEDGERWICK_SERVER")) << qPrintable(badVariable.error);
}

TEST(LaunchOptions, ApplyExportsTheAddressAndLocations)
{
    // apply() changes the process environment, so both variables are saved here and put back at
    // the end for the tests that follow.
    const QByteArray savedServer = qgetenv("LEDGERWICK_SERVER");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    ScratchDir scratch;
    LaunchOptions options;
    options.serverAddress = "https://apply.example/soap/";
    // The nested folder does not exist yet, so the check below shows that apply() creates it.
    options.dataDir = scratch.file("data/nested");
    options.apply();
    EXPECT_EQ(qgetenv("LEDGERWICK_SERVER"), "https://apply.example/soap/");
    // The variable holds the path in the local file-name encoding, hence the comparison with
    // encodeName.
    EXPECT_EQ(qgetenv("XDG_DATA_HOME"), QFile::encodeName(scratch.file("data/nested")));
    EXPECT_TRUE(QDir(scratch.file("data/nested")).exists());
    qputenv("LEDGERWICK_SERVER", savedServer);
    qputenv("XDG_DATA_HOME", savedData);
}

TEST(AppIcon, TheProgramsIconIsOurDrawingAndRenders)
{
    // An icon whose picture cannot be read (a missing file, no SVG support) is not null but
    // draws nothing; both programs would show the desktop's blank square.
    const QImage picture = AppIcon::icon().pixmap(64, 64).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(32, 6), QColor("#1f6f78")) << "the teal frame of the drawing";
}
