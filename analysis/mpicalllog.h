#pragma once

#include <chrono>
#include <cstddef>

// The record of every MPI call of one process, kept by the profiling layer
// in mpicalllog.cpp (which defines the MPI functions the program calls and
// passes each on to its PMPI form). Recording starts when MPI_Init (or
// MPI_Init_thread) is entered, so only MPI runs write a log.
//
// File: tavrel-mpi-<rank>.log in the working directory. First line a
// header, then one line per call in the order made: name, rank, start and
// end in seconds since MPI_Init was entered, and the bytes of message data
// of the call on this process. The lines go through a buffer of fixed size
// into a file of the process's own beside the log's names, made afresh
// (never through a symbolic link) when the buffer is first written, which
// takes the first free one of them when MPI is finalised (or aborted): the
// log appears whole, replaces nothing (an older log, a tree file of that
// name, another run's log) and its memory stays the same however long the
// run. By the time it is made, the run has made its tree file: a tree file
// named as the log would grow keeps that name, and the log takes the next.
// It allocates nothing: it runs inside MPI_Init and MPI_Finalize, where a
// refusal of memory could not be answered.
class MpiCallLog {
public:
    static MpiCallLog& instance();

    // A file name, held in place.
    struct FileName {
        char text[64];
        const char* c_str() const { return text; }
    };
    // The names the log of process `rank` may take, in the order tried:
    // tavrel-mpi-R.log for `number` 1, tavrel-mpi-R.N.log for N from 2 on.
    static FileName file_name(int rank, int number = 1);
    // The file in which the log of process `pid` grows:
    // tavrel-mpi-R.log.PID.part for `attempt` 1, tavrel-mpi-R.log.PID.N.part
    // for N from 2 on.
    static FileName growing_file_name(int rank, long pid, int attempt = 1);

    // Seconds since MPI_Init was entered (0 before).
    double now() const;
    void start();
    // The first name of this process's log.
    FileName own_file_name() const { return file_name(rank_); }
    // This process's place in the group (once): the log can begin its records.
    void set_group(int rank, int size);
    void add(const char* name, double start, double end, long long bytes);
    // Writes what is left and gives the log its name; once, later calls do
    // nothing. False when the log could not be written.
    bool finish();

    // Bytes of records held in memory at most.
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    // A record line is never longer than this.
    static constexpr std::size_t kLongestRecord = 256;
    // Names a log tries at most, and names its growing file tries at most.
    static constexpr int kMostNames = 1000;

private:
    MpiCallLog() = default;
    // Makes the file the log grows in, under the first of its names that
    // is free; false when none can be made.
    bool make_growing_file();
    // Writes the records held, into a file made for them at the first call.
    void write_buffer();
    // Gives the growing file the first free name of the log.
    bool take_free_name() const;

    bool started_ = false;
    bool finished_ = false;
    bool failed_ = false;
    int rank_ = -1;
    int size_ = 0;
    std::chrono::steady_clock::time_point origin_;
    int fd_ = -1;
    FileName growing_{};
    char buffer_[kBufferBytes];
    std::size_t used_ = 0;
};
