// A CUPS scheduler of a test's own, and a printer on a loopback port for it. PrivateCupsd runs
// cupsd as root in a fresh folder with its own configuration (ServerRoot), spool, logs, cache,
// state and socket, beside the system's filters, backends and data but touching no system
// service or file; the CUPS clients (lp, lpadmin, lpstat) reach it through CUPS_SERVER.
// LoopbackPrinter listens on 127.0.0.1 and keeps the bytes of every connection as one job, so
// that a queue whose device is its socket:// URI hands a test the exact bytes the printer gets.
//
//   PrivateCupsd cupsd;
//   std::string why_not;
//   if (!cupsd.Start({}, &why_not)) GTEST_SKIP() << why_not;
//   LoopbackPrinter printer;
//   ASSERT_TRUE(printer.Start(&error)) << error;
//   ASSERT_TRUE(cupsd.AddQueue("RAW", printer.DeviceUri(), "", &error)) << error;
//   cupsd.Run("lp -d RAW file", &output);   // CUPS_SERVER is set for the command
//   printer.NextJob(&bytes, std::chrono::seconds(30));
#ifndef XJ_HOST_PRIVATE_CUPSD_H_
#define XJ_HOST_PRIVATE_CUPSD_H_

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xj {

/// What the scheduler is given besides the system's filters, MIME rules and drivers.
struct CupsdSetup {
  /// Filter programs, by path, added under their own names to the filters the scheduler runs
  /// (a PPD's cupsFilter2 lines and the MIME conversion rules name them).
  std::vector<std::string> filters;
  /// MIME type and conversion rule files (`*.types`, `*.convs`) read beside the system's.
  std::vector<std::string> mimeFiles;
  /// PPD files that `lpadmin -m NAME` installs, NAME being the file's name.
  std::vector<std::string> models;
};

/// A running cupsd in a folder of its own; stopped, and the folder removed, when destroyed.
class PrivateCupsd {
 public:
  PrivateCupsd() = default;
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  /// Makes the folder and starts cupsd in it; returns false with `*why_not` saying why when it
  /// cannot run here (not root, CUPS not installed, or cupsd did not come up: its log's end).
  bool Start(const CupsdSetup& setup, std::string* why_not);
  /// Stops cupsd and every job it runs, and removes the folder.
  void Stop();
  /// Stops cupsd for a while, as a print server that went away: its folder and queues stay, and
  /// its socket is gone until `Resume`.
  void Halt();
  /// Starts cupsd again after `Halt`, with the queues it had; false with `*why_not` when it does
  /// not come up.
  bool Resume(std::string* why_not);

  /// The scheduler's socket, the value of CUPS_SERVER for its clients.
  const std::string& server() const { return socket_; }
  /// The folder everything lives in (readable by the user lp).
  const std::string& folder() const { return folder_; }
  /// `CUPS_SERVER='<socket>' `, to put in front of a shell command that runs CUPS clients.
  std::string ClientEnvironment() const;
  /// Runs a shell command with CUPS_SERVER set; its standard output and error go to `*output`.
  /// Returns the command's exit status (-1 when it did not exit normally).
  int Run(const std::string& command, std::string* output) const;
  /// Adds an enabled queue that accepts jobs: `lpadmin -p NAME -E -v URI` and `driver`
  /// (empty for a raw queue, `-P FILE.ppd` or `-m MODEL` for a driver). False with the
  /// command's output in `*error` when lpadmin fails.
  bool AddQueue(const std::string& name, const std::string& device_uri, const std::string& driver,
                std::string* error) const;
  /// Waits until no job is pending or printing; false when some still is after `timeout`.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) const;
  /// The scheduler's error log (at log level debug), for messages when a test fails.
  std::string Log() const;

 private:
  bool Prepare(const CupsdSetup& setup, std::string* why_not);
  /// Starts cupsd on the prepared folder and waits for its socket.
  bool Launch(std::string* why_not);
  bool WaitForSocket(std::string* why_not);

  std::string folder_;
  std::string socket_;
  pid_t pid_ = -1;
};

/// A printer on a loopback TCP port: takes the connections of a `socket://` device one after
/// the other and keeps the bytes each one sent up to its end as one job.
class LoopbackPrinter {
 public:
  LoopbackPrinter() = default;
  ~LoopbackPrinter();
  LoopbackPrinter(const LoopbackPrinter&) = delete;
  LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

  /// Listens on a free port of 127.0.0.1; false with `*error` when it cannot.
  bool Start(std::string* error);
  /// The port listened on.
  int port() const { return port_; }
  /// The device URI of a queue that prints here: socket://127.0.0.1:PORT (without the socket
  /// backend's SNMP queries, which nothing answers on loopback).
  std::string DeviceUri() const;
  /// Takes the next job that has arrived whole, waiting up to `timeout` for it; false when none
  /// came.
  bool NextJob(std::string* bytes, std::chrono::milliseconds timeout);

 private:
  void Serve();

  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> jobs_;
};

}  // namespace xj

#endif  // XJ_HOST_PRIVATE_CUPSD_H_
