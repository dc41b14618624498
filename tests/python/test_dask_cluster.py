"""The scale-out example against a real cluster: a `dask scheduler` and two `dask worker`
processes started from the command line on 127.0.0.1, as they would be on separate machines.

Kept apart from the other tests: it starts processes (a sanitizer run can skip this file).
Every process gets a session of its own, so shutting one down reaches whatever it started, and
the cluster is shut down on the way out however the job ended.
"""

import contextlib
import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

distributed = pytest.importorskip("distributed")

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "dask_scale_out.py"
WORKERS = 2
STARTUP_SECONDS = 120
STOP_SECONDS = 30


def dask_command(*arguments):
    return [sys.executable, "-m", "dask", *arguments]


def group_alive(process):
    process.poll()  # reaps the leader, which would otherwise linger as a zombie of the group
    try:
        os.killpg(process.pid, 0)
    except ProcessLookupError:
        return False
    return True


def stop(process):
    """SIGTERM to the process's group (a worker's nanny and its worker process, say), then
    SIGKILL to whatever of the group is left after STOP_SECONDS; never raises."""
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGTERM)
    deadline = time.monotonic() + STOP_SECONDS
    while group_alive(process) and time.monotonic() < deadline:
        time.sleep(0.1)
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGKILL)
    process.wait()


def scheduler_address(path, process):
    """The address the scheduler wrote to its scheduler file, once the file is whole."""
    deadline = time.monotonic() + STARTUP_SECONDS
    while True:
        with contextlib.suppress(FileNotFoundError, json.JSONDecodeError):
            return json.loads(path.read_text())["address"]
        if process.poll() is not None:
            raise RuntimeError(f"the scheduler exited with {process.returncode}")
        if time.monotonic() > deadline:
            raise TimeoutError(f"no {path.name} after {STARTUP_SECONDS} s")
        time.sleep(0.1)


@contextlib.contextmanager
def cluster(directory):
    """A scheduler on a free port and WORKERS single-threaded workers; yields (address, processes)."""
    processes = []

    def start(name, command):
        with open(directory / f"{name}.log", "w") as log:
            processes.append(subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                              stdin=subprocess.DEVNULL, cwd=directory,
                                              start_new_session=True))
        return processes[-1]

    scheduler_file = directory / "scheduler.json"
    try:
        scheduler = start("scheduler", dask_command(
            "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
            "--scheduler-file", str(scheduler_file)))
        address = scheduler_address(scheduler_file, scheduler)
        for index in range(WORKERS):
            start(f"worker-{index}", dask_command(
                "worker", address, "--host", "127.0.0.1", "--nthreads", "1", "--no-dashboard",
                "--name", f"worker-{index}"))
        with distributed.Client(address, timeout=STARTUP_SECONDS) as client:
            client.wait_for_workers(WORKERS, timeout=STARTUP_SECONDS)
        yield address, processes
    finally:
        for process in reversed(processes):  # workers first, then the scheduler
            stop(process)


def assert_all_gone(processes):
    """The scheduler, the workers and everything they started have exited."""
    assert len(processes) == 1 + WORKERS
    for process in processes:
        assert process.returncode is not None
        with pytest.raises(ProcessLookupError):
            os.killpg(process.pid, 0)


def logs(directory):
    return "\n".join(f"--- {path.name}\n{path.read_text()[-3000:]}"
                     for path in sorted(directory.glob("*.log")))


def test_the_example_on_a_scheduler_and_two_worker_processes(tmp_path):
    with cluster(tmp_path) as (address, processes):
        assert address.startswith("tcp://127.0.0.1:")
        job = subprocess.run(
            [sys.executable, str(EXAMPLE), "--scheduler", address, "--rows", "40000",
             "--partitions", "8", "--skip-pool"],
            capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
        # The example compares the cluster's answers with a run in its own process.
        assert job.returncode == 0, job.stderr + logs(tmp_path)
        assert f"dask, {WORKERS} workers" in job.stdout
        assert "all runs agree exactly" in job.stdout
    assert_all_gone(processes)


def test_the_cluster_is_shut_down_when_the_job_fails(tmp_path):
    with pytest.raises(RuntimeError, match="the job failed"), cluster(tmp_path) as (_, processes):
        raise RuntimeError("the job failed")
    assert_all_gone(processes)
