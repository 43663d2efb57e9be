#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "bench_names.h"
#include "benchmarks.h"
#include "charset_presets.h"
#include "document.h"
#include "font_format.h"

extern char** environ;

using namespace tilbex;

namespace {

const std::string kConverter = TILBEX_CONVERT;
const std::string kBdf2PsfSets = "/usr/share/bdf2psf";

// Runs a program to its end with its output thrown away, as a build runs a
// converter; whether it succeeded.
bool RunQuietly(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    // The pointers lead into command's own strings, so command must stay alive and unchanged until
    // the spawn returns.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: after a failed spawn pid is no child of ours, and waitpid on 0 would wait
    // for any child in the process group. Death by a signal counts as failure too.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The eight built-in sets as 8x8 BDF fonts, made once by the converter,
// and a folder for the console fonts made of them.
struct BdfFonts {
    QTemporaryDir dir;
    std::vector<std::string> bdf;
    std::vector<std::string> psf;
    std::string outFolder;
    bool ready = false;

    // One batch run makes every font. The paths kept here must match the names the converter's
    // batch form chooses: builtin:c64-caps becomes c64-caps.bdf in dir.
    BdfFonts() {
        std::vector<std::string> command{kConverter, "--to", "bdf", "-o", dir.path().toStdString()};
        for (const CharsetPreset& preset : AllPresets()) {
            const std::string name(preset.name);
            command.push_back("builtin:" + name);
            bdf.push_back(dir.filePath(QString::fromStdString(name + ".bdf")).toStdString());
            psf.push_back(dir.filePath(QString::fromStdString(name + ".psf")).toStdString());
        }
        outFolder = dir.filePath("out").toStdString();
        ready = dir.isValid() && RunQuietly(command);
    }
};

const BdfFonts& Fonts() {
    // Built once, on first use; the temporary folder lasts until the program exits.
    static const BdfFonts fonts;
    return fonts;
}

// Runs makeCommand(0) .. makeCommand(commands - 1) in each iteration; the
// items are the fonts converted.
template <typename MakeCommand>
void TimeCommands(benchmark::State& bench, std::size_t commands, MakeCommand makeCommand) {
    // This first call of Fonts() comes before the loop, so making the inputs is never timed.
    if (!Fonts().ready) {
        bench.SkipWithError("the BDF fonts could not be made");
        return;
    }
    for (auto _ : bench)
        for (std::size_t i = 0; i < commands; ++i)
            if (!RunQuietly(makeCommand(i))) {
                bench.SkipWithError("a conversion failed");
                return;
            }
    // Counts fonts, not commands: eight single runs and one batch run both add 8 per iteration,
    // which keeps their items per second comparable.
    bench.SetItemsProcessed(bench.iterations() * std::int64_t(Fonts().bdf.size()));
}

void ConvertEachFont(benchmark::State& bench) {
    const BdfFonts& fonts = Fonts();
    TimeCommands(bench, fonts.bdf.size(), [&](std::size_t i) {
        return std::vector<std::string>{kConverter, fonts.bdf[i], fonts.psf[i]};
    });
}

void ConvertAllFontsInOneProcess(benchmark::State& bench) {
    const BdfFonts& fonts = Fonts();
    TimeCommands(bench, 1, [&](std::size_t) {
        std::vector<std::string> command{kConverter, "--to", "psf", "-o", fonts.outFolder};
        command.insert(command.end(), fonts.bdf.begin(), fonts.bdf.end());
        return command;
    });
}

// Debian's converter with the call its manual gives for a framebuffer font
// of the ASCII set in 256 glyphs.
void Bdf2PsfEachFont(benchmark::State& bench) {
    // Checked first, so a machine without the program reports this reason and not a failed
    // conversion.
    if (QStandardPaths::findExecutable("bdf2psf").isEmpty()) {
        bench.SkipWithError("bdf2psf is not installed (scripts/setup installs it)");
        return;
    }
    const BdfFonts& fonts = Fonts();
    TimeCommands(bench, fonts.bdf.size(), [&](std::size_t i) {
        return std::vector<std::string>{
            "bdf2psf", "--fb",      fonts.bdf[i], kBdf2PsfSets + "/standard.equivalents", kBdf2PsfSets + "/ascii.set",
            "256",     fonts.psf[i]};
    });
}

// The C64 set written in a format, as File > Export writes it: the whole
// file made afresh from the same glyphs in each iteration.
void WriteFontFile(benchmark::State& bench, const char* format) {
    Document document;
    LoadPreset(document, *FindPresetByName("c64-caps"));
    WriteOptions options;
    options.name = "c64";
    options.mapping = TextMapping::C64ScreenCodes;
    for (auto _ : bench) {
        std::vector<std::uint8_t> file = WriteFont(*FindFontFormat(format), document.glyphs, options);
        benchmark::DoNotOptimize(file.data());
    }
}

}  // namespace

void RegisterConvertBenchmarks() {
    benchmark::RegisterBenchmark(kWriteTtfName.c_str(), WriteFontFile, "ttf");
    benchmark::RegisterBenchmark(kWriteBdfName.c_str(), WriteFontFile, "bdf");
    benchmark::RegisterBenchmark(kConvertEachFontName.c_str(), ConvertEachFont)->UseRealTime();
    benchmark::RegisterBenchmark(kConvertBatchName.c_str(), ConvertAllFontsInOneProcess)->UseRealTime();
    benchmark::RegisterBenchmark(kBdf2PsfEachFontName.c_str(), Bdf2PsfEachFont)->UseRealTime();
}
