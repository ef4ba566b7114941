// quadrivex-calc under faults: a full disk (a file-size limit, or a small
// tmpfs where the test may mount one), symbolic links and other names planted
// at the picture path, an unreadable /proc/self/exe, absurd series, signals
// in the middle of a run or of a picture's writing.  Each case checks that
// nothing was lost (an old file intact, no temporary file left) and the exit
// code and message.  Cases that need root or a mount namespace are skipped
// where they cannot run; CI runs as root and runs them all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <poll.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "run_process.h"

namespace {

namespace fs = std::filesystem;
using qx::testing::ProcessResult;
using qx::testing::RunningProcess;
using qx::testing::RunProcess;

constexpr uid_t kOtherUser = 65534;  // nobody
const std::string kCalc = QX_CALC_PATH;
const std::string kSynopsis =
    "Uso: quadrivex-calc [OPZIONI] ESPONENTE A B N [N...]\n"
    "Provate 'quadrivex-calc --help' per l'elenco delle opzioni.\n";

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ProcessResult Shell(const std::string& script) {
    return RunProcess("/bin/sh", {"-c", script}, {"LC_ALL=C"});
}

bool CanUnshareMounts() {
    return Shell("unshare -m true 2>/dev/null || unshare -rm true 2>/dev/null").exitCode == 0;
}

// "unshare -m" as root, a user namespace otherwise.
std::string InMountNamespace(const std::string& script) {
    const std::string how = ::geteuid() == 0 ? "unshare -m" : "unshare -rm";
    return how + " sh -c " + Quoted(script);
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qx-fault-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    static std::set<std::string> Names(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    static std::string CannotWrite(const std::string& path, const std::string& why) {
        return "quadrivex-calc: impossibile scrivere l'immagine '" + path + "': " + why + "\n";
    }

    fs::path folder_;
};

// x^2 on [0, 1] in 100 000 steps: an SVG of about 0.5 MB, a PNG of 40 KB
// and a PDF of more than 64 KB, each beyond the limits below.
const std::vector<std::string> kLargePicture = {"2", "0", "1", "100000"};
const char* const kFormats[] = {"svg", "png", "pdf"};

TEST_F(FaultTest, AFileSizeLimitKeepsTheOldPictureForEveryFormat) {
    for (const char* format : kFormats) {
        for (const bool old : {true, false}) {
            const std::string file = Path(std::string("picture.") + format);
            if (old) Write(file, "old");
            std::string command = "ulimit -f 16; exec " + kCalc + " -p " + Quoted(file);
            for (const auto& a : kLargePicture) command += " " + a;
            const auto r = Shell(command);
            EXPECT_EQ(r.exitCode, 1) << format;
            EXPECT_EQ(r.err, CannotWrite(file, "File too large")) << format;
            EXPECT_EQ(Names(folder_),
                      old ? std::set<std::string>{"picture." + std::string(format)} : std::set<std::string>{})
                << format << ": no temporary left";
            if (old) {
                EXPECT_EQ(Read(file), "old") << format;
            }
            fs::remove(file);
        }
    }
}

std::string ManyRows() {
    std::string steps;
    for (int i = 0; i < 1000; ++i) steps += " 4";
    return steps;
}

TEST_F(FaultTest, StandardOutputBeyondAFileSizeLimitIsAnError) {
    const auto r = Shell("ulimit -f 2; exec " + kCalc + " 2 0 1" + ManyRows() + " >" + Quoted(Path("out")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quadrivex-calc: scrittura su standard output non riuscita: File too large\n");
}

// A real "No space left on device": a tmpfs of 16 KB, mounted over the
// test's folder in a mount namespace of its own.
TEST_F(FaultTest, AFullDiskKeepsTheOldPictureAndReportsTheSystemsReason) {
    if (!CanUnshareMounts()) GTEST_SKIP() << "no mount namespace here";
    std::string script = "mount -t tmpfs -o size=16k qx " + Quoted(folder_.string()) + " || exit 77; cd " +
                         Quoted(folder_.string()) + "; printf old >a.svg; printf old >a.png; printf old >a.pdf;";
    for (const char* format : kFormats) {
        script += std::string(" ") + kCalc + " -p a." + format + " 2 0 1 100000 >/dev/null; echo $?;";
    }
    script += " cat a.svg a.png a.pdf; echo; ls -A; " + kCalc + " 2 0 1" + ManyRows() + " >out; echo $?";
    const auto r = Shell(InMountNamespace(script));
    if (r.exitCode == 77) GTEST_SKIP() << "tmpfs cannot be mounted here: " << r.err;
    EXPECT_EQ(r.out, "1\n1\n1\noldoldold\na.pdf\na.png\na.svg\n1\n") << "old files intact, no temporary left";
    EXPECT_EQ(r.err, CannotWrite("a.svg", "No space left on device") + CannotWrite("a.png", "No space left on device") +
                         CannotWrite("a.pdf", "No space left on device") +
                         "quadrivex-calc: scrittura su standard output non riuscita: No space left on device\n");
}

// A link at the picture path, in a folder of its own: followed as the
// kernel's protected-symlinks rule would let a shell redirect follow it.
struct LinkCase {
    const char* name;
    bool otherOwnsTheLink;
    bool otherOwnsTheFolder;
    bool sticky;
    bool followed;
};

TEST_F(FaultTest, ALinkInASharedFolderIsFollowedOnlyAsTheKernelWould) {
    const LinkCase cases[] = {
        {"own link in a shared folder", false, false, true, true},
        {"another user's link in a shared folder", true, false, true, false},
        {"a link of the shared folder's owner", true, true, true, true},
        {"another user's link in a folder that is not sticky", true, false, false, true},
    };
    int index = 0;
    for (const LinkCase& c : cases) {
        if ((c.otherOwnsTheLink || c.otherOwnsTheFolder) && ::geteuid() != 0) continue;  // needs chown
        const fs::path shared = folder_ / ("shared" + std::to_string(++index));
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), c.sticky ? 01777 : 0777), 0);
        if (c.otherOwnsTheFolder) {
            ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
        }
        const std::string victim = Path("victim" + std::to_string(index) + ".svg");
        Write(victim, "victim");
        const std::string link = (shared / "p.svg").string();
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
        if (c.otherOwnsTheLink) {
            ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }

        const auto r = RunProcess(kCalc, {"-p", link, "2", "0", "1", "4"}, {"LC_ALL=C"});
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(Names(shared), std::set<std::string>{"p.svg"}) << c.name << ": no temporary left";
        if (c.followed) {
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
            EXPECT_NE(Read(victim).find("</svg>"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(r.exitCode, 1) << c.name;
            EXPECT_EQ(r.out, "") << c.name << ": refused before computing";
            EXPECT_EQ(r.err, CannotWrite(link,
                                         "collegamento simbolico di un altro utente in una cartella condivisa: "
                                         "non viene seguito"))
                << c.name;
            EXPECT_EQ(Read(victim), "victim") << c.name;
        }
    }
}

TEST_F(FaultTest, AnotherUsersFileInASharedFolderIsNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
    ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
    const std::string file = Path("p.png");
    Write(file, "theirs");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
    const auto r = RunProcess(kCalc, {"-p", file, "2", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, CannotWrite(file, "file di un altro utente in una cartella condivisa: non viene sostituito"));
    EXPECT_EQ(Read(file), "theirs");
}

// The device is a twin of /dev/null made in the test's folder (as root): a
// wrong program replaces only that, never the system's own.
TEST_F(FaultTest, ANameThatIsNotARegularFileIsRefusedNotReplaced) {
    const std::string fifo = Path("f.svg"), folder = Path("d.png"), device = Path("n.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    std::vector<std::pair<std::string, std::string>> cases{{fifo, "è una FIFO, non un file regolare"},
                                                           {folder, "è una cartella, non un file"}};
    std::set<std::string> names{"d.png", "f.svg"};
    if (::geteuid() == 0 && ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        cases.emplace_back(device, "è un dispositivo, non un file regolare");
        names.insert("n.pdf");
    }
    for (const auto& [path, why] : cases) {
        const auto r = RunProcess(kCalc, {"-p", path, "2", "0", "1", "4"}, {"LC_ALL=C"});
        EXPECT_EQ(r.exitCode, 1) << path;
        EXPECT_EQ(r.out, "") << path << ": refused before computing";
        EXPECT_EQ(r.err, CannotWrite(path, why));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    if (names.count("n.pdf")) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
    EXPECT_EQ(Names(folder_), names);
}

// Two names that differ only in a byte that is not UTF-8: two files, each
// under the very bytes given.
TEST_F(FaultTest, PictureNamesAreTheirBytes) {
    for (const char* name : {"caf\xe9.svg", "caf\xe8.svg"}) {
        const auto r = RunProcess(kCalc, {"-p", Path(name), "2", "0", "1", "4"}, {"LC_ALL=C.UTF-8"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"caf\xe8.svg", "caf\xe9.svg"}));
}

// Without /proc the tool cannot know its own folder; a module planted where
// a path relative to the current folder would lead is never loaded.
TEST_F(FaultTest, WithoutProcSelfExePicturesAreNotAvailable) {
    if (!CanUnshareMounts()) GTEST_SKIP() << "no mount namespace here";
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own runtime reads /proc (its leak check stops with a
    // fatal error without it), so the tool's answer cannot be seen alone.
    GTEST_SKIP() << "the sanitizers' runtime needs /proc";
#endif
    fs::create_directories(folder_ / "bin");
    fs::create_directories(folder_ / "lib/quadrivex");
    fs::copy_file(QX_PLOT_MODULE_PATH, folder_ / "lib/quadrivex/quadrivex-calc-plot.so");
    const auto r = Shell(InMountNamespace("cd " + Quoted(Path("bin")) + " && mount -t tmpfs qx /proc && exec " + kCalc +
                                          " -p x.png 2 0 1 4"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "") << "refused before computing";
    EXPECT_EQ(r.err,
              "quadrivex-calc: immagini non disponibili: la cartella del programma non si conosce "
              "(/proc/self/exe non leggibile)\n");
    EXPECT_FALSE(fs::exists(folder_ / "bin/x.png"));
}

TEST_F(FaultTest, ASeriesWithATenThousandDigitEndComputesNothing) {
    const std::string series = "1.." + std::string("1") + std::string(10000, '0');
    const auto r = RunProcess(kCalc, {"2", "0", "1", series}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "quadrivex-calc: serie non valida: '" + series + "' (i termini vanno da 1 a 2147483647)\n" + kSynopsis);
}

TEST_F(FaultTest, AnUnwritableFolderIsReportedBeforeComputing) {
    const auto r = RunProcess(kCalc, {"-p", "/nonexistent/x.png", "2", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, CannotWrite("/nonexistent/x.png", "No such file or directory"));
}

// Each stop signal ends a long run with a picture to come at once: the old
// picture untouched, the exit that of the signal.
TEST_F(FaultTest, AStopSignalDuringALongRunLeavesTheOldPicture) {
    for (const auto& [signal, exitCode] :
         {std::pair{SIGINT, 130}, std::pair{SIGTERM, 128 + SIGTERM}, std::pair{SIGHUP, 128 + SIGHUP}}) {
        const std::string file = Path("old.svg");
        Write(file, "old");
        RunningProcess calc(kCalc, {"-p", file, "3", "0", "2", "2000000000"}, {"LC_ALL=C"});
        ASSERT_TRUE(qx::testing::WaitUntilCatching(calc.Pid(), signal)) << strsignal(signal);
        kill(calc.Pid(), signal);
        const auto r = calc.Finish();
        EXPECT_EQ(r.exitCode, exitCode) << strsignal(signal);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Read(file), "old");
        EXPECT_EQ(Names(folder_), std::set<std::string>{"old.svg"});
    }
}

// The signal comes the moment the temporary file is made: the tool either
// stops (the old file intact) or, when it had already finished, leaves the
// whole new picture; never a temporary file or half a picture.
TEST_F(FaultTest, AStopSignalDuringAPictureWriteLosesNothing) {
    for (const int signal : {SIGTERM, SIGINT, SIGTERM, SIGINT}) {
        const std::string file = Path("old.svg");
        Write(file, "old");
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);
        RunningProcess calc(kCalc, {"-p", file, "2", "0", "1", "100000"}, {"LC_ALL=C"});
        pollfd ready{watch, POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 120000), 1) << "no temporary file was made";
        kill(calc.Pid(), signal);
        close(watch);
        const auto r = calc.Finish();
        EXPECT_EQ(Names(folder_), std::set<std::string>{"old.svg"}) << strsignal(signal);
        if (r.exitCode == 0) {
            EXPECT_NE(Read(file).find("</svg>"), std::string::npos) << "finished before the signal";
        } else {
            EXPECT_EQ(r.exitCode, signal == SIGINT ? 130 : 128 + signal) << strsignal(signal);
            EXPECT_EQ(Read(file), "old") << strsignal(signal);
        }
    }
}

// Bit `signal` of a mask line of /proc/PID/status ("SigIgn:", "SigCgt:").
bool InMask(pid_t pid, const std::string& field, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return (std::stoull(line.substr(field.size()), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Whether the process has become the tool (its exec is done).
bool IsTheTool(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name == fs::path(kCalc).filename().string().substr(0, 15);
}

// A background job of a script starts with Ctrl-C ignored; it stays so.
TEST_F(FaultTest, AnInheritedIgnoredInterruptStaysIgnored) {
    RunningProcess calc("/bin/sh", {"-c", "trap '' INT; exec " + kCalc + " 3 0 2 2000000000"}, {"LC_ALL=C"});
    // The tool's handlers are in place: the shell may catch signals of its
    // own before its exec, so the name must be the tool's too.
    while (!IsTheTool(calc.Pid()) ||
           (!InMask(calc.Pid(), "SigCgt:", SIGTERM) && !InMask(calc.Pid(), "SigCgt:", SIGINT)))
        usleep(10000);
    EXPECT_TRUE(InMask(calc.Pid(), "SigIgn:", SIGINT));
    EXPECT_FALSE(InMask(calc.Pid(), "SigCgt:", SIGINT));
    kill(calc.Pid(), SIGINT);
    kill(calc.Pid(), SIGTERM);
    EXPECT_EQ(calc.Finish().exitCode, 128 + SIGTERM) << "ended by SIGTERM, not by the ignored SIGINT";
}

}  // namespace
