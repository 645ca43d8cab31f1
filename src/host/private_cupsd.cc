// The private scheduler's folder, configuration and process, and the loopback printer's thread.
#include "host/private_cupsd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xj {

namespace {

namespace fs = std::filesystem;

/// Where Debian's CUPS keeps its programs, its data and its scheduler.
constexpr char kSystemServerBin[] = "/usr/lib/cups";
constexpr char kSystemDataDir[] = "/usr/share/cups";
constexpr char kCupsd[] = "/usr/sbin/cupsd";
/// The clients the harness itself runs.
constexpr const char* kClients[] = {"/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat"};
/// The part of ServerBin that the added filters go into, and of DataDir the added models.
constexpr char kFilterFolder[] = "filter";
constexpr char kModelFolder[] = "model";
// Prepare makes the folder from a 20-character pattern, so the whole socket path has 30
// characters, well within the 108 bytes that sun_path holds on Linux.
constexpr char kSocketName[] = "cups.sock";

/// How long cupsd may take to open its socket, and to end after SIGTERM.
constexpr auto kStartTimeout = std::chrono::seconds(20);
// Once this has passed, Halt turns from SIGTERM to SIGKILL.
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(50);
/// Lines of the logs quoted when cupsd does not come up.
constexpr int kLogTailLines = 15;

// Makes one shell word of any text: inside single quotes only the quote itself is special, so each
// one closes the word, adds an escaped quote and opens it again. An empty text still gives a word,
// ''.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// A file that cannot be opened reads as an empty string, so logs can be quoted before cupsd has
// written them.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Steps back over lines + 1 newlines, because the first one found is normally the one that ends
// the text. With "a\nb\nc\n" and 1, the steps stop at index 5, then at 3, and the result is "c\n".
// A text with too few newlines comes back whole.
std::string Tail(const std::string& text, int lines) {
  size_t at = text.size();
  for (int n = 0; n <= lines && at > 0; ++n) {
    const size_t newline = text.rfind('\n', at - 1);
    if (newline == std::string::npos) return text;
    at = newline;
  }
  return text.substr(at == 0 ? 0 : at + 1);
}

bool WriteFile(const fs::path& path, const std::string& text, fs::perms mode) {
  // The stream is a temporary that is flushed and closed at the end of this statement, so the size
  // compared below is final; a write cut short, as on a full disk, shows up as a different size.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::error_code ec;
  fs::permissions(path, mode, ec);
  return !ec && fs::file_size(path, ec) == text.size();
}

/// Links every entry of `from` into `to`, except `except`, whose folder is made real instead
/// and given links to the entries of its own.
bool LinkEntries(const fs::path& from, const fs::path& to, const char* except, std::string* error) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    const fs::path name = entry.path().filename();
    if (name == except) continue;
    fs::create_symlink(entry.path(), to / name, ec);
    if (ec) break;
  }
  fs::create_directory(to / except, ec);
  if (!ec && fs::is_directory(from / except)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from / except, ec)) {
      fs::create_symlink(entry.path(), to / except / entry.path().filename(), ec);
      if (ec) break;
    }
  }
  if (ec) *error = "cannot lay out " + to.string() + ": " + ec.message();
  return !ec;
}

/// Copies files into a folder under their own names (replacing links of the same name).
bool CopyInto(const std::vector<std::string>& files, const fs::path& folder, fs::perms mode,
              std::string* error) {
  for (const std::string& file : files) {
    const fs::path target = folder / fs::path(file).filename();
    std::error_code ec;
    // Removes the link itself and not the file it points to. copy_file is called without an
    // overwrite option, so a name still present would make it fail.
    fs::remove(target, ec);
    if (!fs::copy_file(file, target, ec) || ec) {
      *error = "cannot copy " + file + ": " + (ec ? ec.message() : "failed");
      return false;
    }
    fs::permissions(target, mode, ec);
  }
  return true;
}

// Connects instead of looking for the file, since a socket file can exist with nobody listening on
// it.
bool SocketAnswers(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts out zeroed and the last byte is never written, so the path always ends in a
  // zero.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

}  // namespace

PrivateCupsd::~PrivateCupsd() { Stop(); }

// Starts afresh each time: an earlier cupsd and its folder go first. When Prepare or Launch fails,
// Stop deletes the folder, logs included, which is why the failing step has already put the log
// lines worth quoting into why_not.
bool PrivateCupsd::Start(const CupsdSetup& setup, std::string* why_not) {
  Stop();
  if (geteuid() != 0) {
    *why_not = "cupsd runs its filters as the user lp only when started as root; run as root";
    return false;
  }
  for (const char* program : {kCupsd, kClients[0], kClients[1], kClients[2]}) {
    if (access(program, X_OK) != 0) {
      *why_not = std::string(program) +
                 " is missing: install the Debian packages cups, cups-client and cups-bsd";
      return false;
    }
  }
  if (!Prepare(setup, why_not) || !Launch(why_not)) {
    Stop();
    return false;
  }
  return true;
}

// Serves both the first start and Resume, so it relies only on the folder that Prepare laid out.
// With -f cupsd stays in the foreground and remains our direct child, which the kill and waitpid
// calls on pid_ depend on.
bool PrivateCupsd::Launch(std::string* why_not) {
  const std::string config = folder_ + "/etc/cupsd.conf";
  const std::string files_config = folder_ + "/etc/cups-files.conf";
  const std::string output = folder_ + "/log/cupsd.out";
  const char* argv[] = {kCupsd, "-f", "-c", config.c_str(), "-s", files_config.c_str(), nullptr};
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // cupsd goes with the test when the test dies.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, the death signal will never come; a changed
    // parent id reveals that. The child uses _exit so that it neither runs the parent's exit
    // handlers nor flushes its copied buffers.
    if (getppid() != parent) _exit(127);
    const int null_fd = open("/dev/null", O_RDONLY);
    // Appending keeps the output of an earlier run when Resume launches cupsd again in the same
    // folder.
    const int out_fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (null_fd < 0 || out_fd < 0) _exit(127);
    dup2(null_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(out_fd, STDERR_FILENO);
    execv(kCupsd, const_cast<char* const*>(argv));
    _exit(127);
  }
  if (pid_ < 0) {
    *why_not = std::string("cannot start cupsd: ") + std::strerror(errno);
    pid_ = -1;
    return false;
  }
  return WaitForSocket(why_not);
}

// Ends the process but keeps folder_ and socket_, so that Resume can launch cupsd again on the
// same configuration, spool and logs.
void PrivateCupsd::Halt() {
  // Its socket goes with it, so that clients find nobody there at once.
  if (!socket_.empty()) unlink(socket_.c_str());
  // This guard matters: kill with -1 would signal every process that root may signal, and with 0
  // our own process group.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  int status = 0;
  // waitpid gives 0 only while the child is still running. Once the child is reaped its id may be
  // reused, hence the reset of pid_ below.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  pid_ = -1;
}

bool PrivateCupsd::Resume(std::string* why_not) {
  if (folder_.empty()) {
    *why_not = "cupsd was never started";
    return false;
  }
  if (pid_ > 0) return true;
  return Launch(why_not);
}

bool PrivateCupsd::Prepare(const CupsdSetup& setup, std::string* why_not) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/xj-cupsd-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    *why_not = std::string("cannot make a folder for cupsd: ") + std::strerror(errno);
    return false;
  }
  // Set as soon as the folder exists, so that Stop removes it whichever later step fails.
  folder_ = pattern;
  socket_ = folder_ + "/" + kSocketName;
  const fs::path root = folder_;
  std::error_code ec;
  // The filters run as lp, which must reach them and the programs they start.
  fs::permissions(root, fs::perms(0755), ec);
  // Parents come before their subfolders. The modes are set explicitly because the umask may have
  // narrowed those that create_directories gives.
  for (const char* sub : {"etc", "bin", "share", "spool", "spool/tmp", "cache", "state", "log"}) {
    fs::create_directories(root / sub, ec);
    fs::permissions(root / sub, fs::perms(0755), ec);
  }
  if (ec) {
    *why_not = "cannot make the folders of cupsd in " + folder_ + ": " + ec.message();
    return false;
  }
  // The links must be laid before the copies, since CopyInto replaces a link when an added file
  // has the same name. The chain ends at the first failure, whose reason is then in why_not.
  if (!LinkEntries(kSystemServerBin, root / "bin", kFilterFolder, why_not) ||
      !LinkEntries(kSystemDataDir, root / "share", kModelFolder, why_not) ||
      !CopyInto(setup.filters, root / "bin" / kFilterFolder, fs::perms(0755), why_not) ||
      !CopyInto(setup.models, root / "share" / kModelFolder, fs::perms(0644), why_not) ||
      !CopyInto(setup.mimeFiles, root / "etc", fs::perms(0644), why_not)) {
    return false;
  }
  // CUPS reads paths and accounts from cups-files.conf and the rest from cupsd.conf, hence two
  // texts. Every path here lies under folder_, which keeps the system's own queues, spool and logs
  // out of it. ErrorLog must stay the file that Log reads.
  const std::string files_config = "ServerRoot " + folder_ + "/etc\n" +     //
                                   "ServerBin " + folder_ + "/bin\n" +      //
                                   "DataDir " + folder_ + "/share\n" +      //
                                   "RequestRoot " + folder_ + "/spool\n" +  //
                                   "TempDir " + folder_ + "/spool/tmp\n" +  //
                                   "CacheDir " + folder_ + "/cache\n" +     //
                                   "StateDir " + folder_ + "/state\n" +     //
                                   "ErrorLog " + folder_ + "/log/error_log\n" + "AccessLog " +
                                   folder_ + "/log/access_log\n" + "PageLog " + folder_ +
                                   "/log/page_log\n" +
                                   "LogFilePerm 0644\n"
                                   "User lp\n"
                                   "Group lp\n"
                                   "SystemGroup root\n"
                                   "FileDevice No\n";
  // Anyone on the socket may do anything: only the test reaches it.
  const std::string config = "Listen " + socket_ +
                             "\n"
                             "LogLevel debug\n"
                             "MaxLogSize 0\n"
                             "Browsing No\n"
                             "BrowseLocalProtocols none\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n"
                             "  JobPrivateAccess all\n  JobPrivateValues none\n"
                             "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                             "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                             "</Policy>\n";
  if (!WriteFile(root / "etc" / "cups-files.conf", files_config, fs::perms(0644)) ||
      !WriteFile(root / "etc" / "cupsd.conf", config, fs::perms(0644))) {
    *why_not = "cannot write the configuration of cupsd in " + folder_;
    return false;
  }
  return true;
}

// Each round looks at the process before the socket, so a cupsd that rejects its configuration is
// reported at once with its exit status instead of after 20 seconds. After a timeout pid_ stays
// set, and Halt can still end the process.
bool PrivateCupsd::WaitForSocket(std::string* why_not) {
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has just reaped the child, so Halt must no longer signal this id.
      pid_ = -1;
      *why_not = "cupsd ended at its start (" +
                 std::string(WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                               : "signal " + std::to_string(WTERMSIG(status))) +
                 "):\n" + Tail(ReadFile(folder_ + "/log/cupsd.out"), kLogTailLines) +
                 Tail(Log(), kLogTailLines);
      return false;
    }
    if (SocketAnswers(socket_)) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  *why_not = "cupsd did not open its socket " + socket_ + " within " +
             std::to_string(kStartTimeout.count()) + " s:\n" + Tail(Log(), kLogTailLines);
  return false;
}

// The process ends before its folder is deleted, so it is not writing there meanwhile. With
// folder_ empty, Resume refuses, Log gives nothing and a second Stop has nothing left to do.
void PrivateCupsd::Stop() {
  Halt();
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
    socket_.clear();
  }
}

// A prefix for a shell command, hence the trailing space. CUPS clients take a CUPS_SERVER value
// that begins with a slash as the path of a local socket.
std::string PrivateCupsd::ClientEnvironment() const {
  return "CUPS_SERVER=" + Quote(socket_) + " ";
}

// The inner sh is needed because a variable set in front of a command reaches that command alone:
// with "a; b", b would otherwise talk to the system's cupsd. Standard error is mixed into output.
// The result is the exit status, or -1 when the pipe cannot be opened or the shell ends by a
// signal.
int PrivateCupsd::Run(const std::string& command, std::string* output) const {
  output->clear();
  const std::string line = ClientEnvironment() + "sh -c " + Quote(command) + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output->append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `driver` goes in unquoted so that it can hold an option with its value; the caller must quote it
// where the shell needs that. -E has to follow -p: there it enables the queue and accepts jobs,
// while in front it asks for encryption.
bool PrivateCupsd::AddQueue(const std::string& name, const std::string& device_uri,
                            const std::string& driver, std::string* error) const {
  const int status =
      Run("lpadmin -p " + Quote(name) + " -E -v " + Quote(device_uri) + " " + driver, error);
  if (status == 0) return true;
  *error = "lpadmin failed (status " + std::to_string(status) + "): " + *error;
  return false;
}

// Idle means that lpstat succeeds and lists no job; a failing lpstat, as after Halt, counts as not
// idle. The loop asks at least once, even with a timeout of zero.
bool PrivateCupsd::WaitUntilIdle(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string jobs;
  do {
    if (Run("lpstat -o", &jobs) == 0 && jobs.empty()) return true;
    std::this_thread::sleep_for(kPollInterval);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// MaxLogSize 0 turns log rotation off, so this one file covers everything since Start, runs after
// a Resume included.
std::string PrivateCupsd::Log() const {
  return folder_.empty() ? std::string() : ReadFile(folder_ + "/log/error_log");
}

LoopbackPrinter::~LoopbackPrinter() {
  // The thread is joinable only if Start got to its end. The byte wakes Serve from its poll, and
  // the join comes before the closing so that Serve never polls a closed or reused descriptor.
  if (thread_.joinable()) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t wrote = write(stop_pipe_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {listen_fd_, stop_pipe_[0], stop_pipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

bool LoopbackPrinter::Start(std::string* error) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below, so several
  // printers can run side by side.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listen_fd_, 8) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    *error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    return false;
  }
  port_ = ntohs(address.sin_port);
  // Started last, because Serve uses the listening socket and the stop pipe from its first step.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

std::string LoopbackPrinter::DeviceUri() const {
  // Without snmp=false the socket backend of CUPS would also send SNMP queries to the printer's
  // address, where only this plain listener exists.
  return "socket://127.0.0.1:" + std::to_string(port_) + "/?snmp=false";
}

// Hands out jobs in the order they arrived. The condition is checked before waiting, so a job that
// came earlier is returned at once; on a timeout `bytes` is left as it was.
bool LoopbackPrinter::NextJob(std::string* bytes, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!arrived_.wait_for(lock, timeout, [this] { return !jobs_.empty(); })) return false;
  *bytes = std::move(jobs_.front());
  jobs_.pop_front();
  return true;
}

// Takes one connection at a time and treats everything sent until the sender closes as one job.
// Further senders wait in the listen queue of 8.
void LoopbackPrinter::Serve() {
  // Waits for `fd` to be readable; false once the printer is told to stop.
  auto readable = [this](int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
      if (errno != EINTR) return false;
    }
    // Stopping wins even when `fd` has data too. The stop byte is never read from the pipe, so
    // each later call also returns false and the outer loop ends.
    return (fds[1].revents & POLLIN) == 0;
  };
  for (;;) {
    if (!readable(listen_fd_)) return;
    const int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string job;
    char buffer[65536];
    bool whole = false;
    while (readable(connection)) {
      const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // Only an orderly close makes a whole job. After a receive error or a stop in the middle,
        // the bytes so far are dropped; a connection closed without sending anything counts as an
        // empty job.
        whole = got == 0;
        break;
      }
      job.append(buffer, static_cast<size_t>(got));
    }
    close(connection);
    if (!whole) continue;
    {
      // The lock covers just the push and is released before the notify, so a woken NextJob can
      // take it straight away.
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    arrived_.notify_all();
  }
}

}  // namespace xj
