# The README's commands. Each target does all of its own set-up on a fresh machine.
PYTHON := $(shell scripts/find-python.sh)
VENV := .venv
PY := $(VENV)/bin/python
CMAKE := $(VENV)/bin/cmake
CMAKE_CONFIGURE := $(CMAKE) -G Ninja -DCMAKE_MAKE_PROGRAM=$(CURDIR)/$(VENV)/bin/ninja
JOBS := $(shell nproc)
# What the examples (run by the tests and drawn by the docs) and the docs build need.
EXAMPLE_DEPS := numpy pandas holidays matplotlib businesstimedelta tzdata
DOCS_DEPS := "sphinx>=8" "myst-parser>=4" furo

.PHONY: demo test install test-deps cpp-test py-test bench fuzz docs clean

$(VENV)/.created:
	$(PYTHON) -m venv $(VENV)
	$(PY) -m pip install -q --upgrade pip
	$(PY) -m pip install -q "scikit-build-core>=0.10" "cmake>=3.20" ninja
	touch $@

install: $(VENV)/.created
	$(PY) -m pip install -q --no-build-isolation .

demo: install
	$(PY) -m pip install -q matplotlib
	$(PY) examples/plant_schedule.py --picture build/plan.png

test-deps: install
	$(PY) -m pip install -q "pytest>=8" "hypothesis>=6"
	$(PY) -m pip install -q $(EXAMPLE_DEPS)
	scripts/ensure-debian-packages.sh libgtest-dev

cpp-test: test-deps
	$(CMAKE_CONFIGURE) -S . -B build/cpp -DMARVEK_MODULE=OFF -DMARVEK_TESTS=ON >/dev/null
	$(CMAKE) --build build/cpp -j $(JOBS)
	$(VENV)/bin/ctest --test-dir build/cpp --output-on-failure -j $(JOBS)

py-test: test-deps
	$(PY) -m pytest -q tests/python

test: cpp-test py-test

bench: install
	$(PY) -m pip install -q numpy pandas businesstimedelta
	scripts/ensure-debian-packages.sh libbenchmark-dev
	$(CMAKE_CONFIGURE) -S . -B build/bench -DMARVEK_MODULE=OFF -DMARVEK_BENCHMARKS=ON >/dev/null
	$(CMAKE) --build build/bench -j $(JOBS)
	build/bench/marvek_cpp_bench --benchmark_min_time=0.2
	$(PY) bench/python/run.py

fuzz: $(VENV)/.created
	scripts/ensure-debian-packages.sh clang libclang-rt-14-dev
	CXX=clang++ $(CMAKE_CONFIGURE) -S . -B build/fuzz -DMARVEK_MODULE=OFF -DMARVEK_FUZZ=ON >/dev/null
	$(CMAKE) --build build/fuzz -j $(JOBS)
	mkdir -p fuzz/corpus-work
	build/fuzz/json_reader_fuzz -max_total_time=$${FUZZ_SECONDS:-600} -max_len=4096 fuzz/corpus-work fuzz/corpus

# The documentation site, with its pictures drawn from real runs while it builds.
docs: install
	$(PY) -m pip install -q $(EXAMPLE_DEPS) $(DOCS_DEPS)
	$(PY) -m sphinx -W --keep-going -q -b html docs build/docs/html
	@echo "The documentation is in build/docs/html/index.html"

clean:
	rm -rf build $(VENV)
