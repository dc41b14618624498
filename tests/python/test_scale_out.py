"""The scale-out example's job on a LocalCluster of worker processes and on a spawn pool.

Kept apart from the other tests: it starts processes (a sanitizer run can skip this file).
"""

import sys
from pathlib import Path

import pandas as pd
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "examples"))
import dask_scale_out as job  # noqa: E402

PARTITIONS = 4
ROWS = 2_000


@pytest.fixture(scope="module")
def objects():
    calendar = job.desk_calendar()
    return calendar.Compile(job.YEAR_START, job.YEAR_END), calendar


@pytest.fixture(scope="module")
def expected(objects):
    return job.run_here(PARTITIONS, ROWS, *objects)


def test_local_cluster_with_two_worker_processes(objects, expected):
    distributed = pytest.importorskip("dask.distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        client.register_plugin(distributed.UploadFile(job.__file__))
        result = job.run_on_dask(client, PARTITIONS, ROWS, *objects)
        assert len(client.scheduler_info()["workers"]) == 2
    pd.testing.assert_frame_equal(result, expected)


def test_spawn_pool(objects, expected):
    pd.testing.assert_frame_equal(job.run_on_pool(2, PARTITIONS, ROWS, *objects), expected)


def test_the_job_sees_capacity_and_due_times(expected):
    assert set(expected["capacity"]) == {0, 1, 3}
    assert (expected["due"] > expected["opened"]).all()
