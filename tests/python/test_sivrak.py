"""The module's studies give sivrak-cli's bytes for the same words; its refusals, its progress,
its stop on Ctrl+C and its sessions behave as one sivrak-cli run does."""

import os
import signal
import subprocess
import threading

import pytest

import sivrak
from sivrak import _tables

CLI = os.environ.get("SIVRAK_CLI", "sivrak-cli")
SEED = 11


def cli(*words, check=True):
    run = subprocess.run([CLI, *map(str, words)], capture_output=True, text=True)
    if check:
        assert run.returncode == 0, run.stderr
    return run


def table_of(text):
    return "".join(line for line in text.splitlines(keepends=True) if not line.startswith("#"))


def comments_of(text):
    return [line[2:] for line in text.splitlines() if line.startswith("# ")]


@pytest.fixture(params=[(s, t) for s in ("classic", "philox") for t in (1, 3)],
                ids=lambda st: f"{st[0]}-{st[1]}")
def engine(request):
    source, threads = request.param
    return {"source": source, "seed": SEED, "threads": threads}


def options_words(engine, **more):
    words = ["--source", engine["source"], "--seed", engine["seed"], "--threads", engine["threads"]]
    for name, value in more.items():
        words += [f"--{name.replace('_', '-')}", value]
    return words


@pytest.fixture
def pmf(tmp_path):
    path = tmp_path / "pmf.txt"
    path.write_text("0 0.2\n1 0.3\n2 0.25\n3 0.15\n4 0.1\n")
    return str(path)


# Each case: the module's call on the engine, and sivrak-cli's steps after the options.
SWEEPS = {
    "sweep": (lambda e, _: sivrak.sweep([0.3, 0.45, "ml", "grouped"], [20, 60], [0.01, 0.05], 200,
                                         p=0.3, statistic=["pearson", "neyman", 0.5], **e),
              lambda e, _: [*options_words(e, statistic="pearson,neyman,0.5"), "parameters",
                            "bernully", 0.3, 100, "sweep", "0.3,0.45,ml,grouped", "20,60",
                            "0.01,0.05", 200]),
    "sweep-p": (lambda e, _: sivrak.sweep([0.3, 0.4], [30], 0.05, 150, method="exponential",
                                           p=0.3, ps=[0.25, 0.35], untestable="exclude", **e),
                lambda e, _: [*options_words(e, untestable="exclude"), "parameters",
                              "exponential", 0.3, 100, "sweep-p", "0.25,0.35", "0.3,0.4", 30,
                              0.05, 150]),
    "sweep-models": (lambda e, pmf: sivrak.sweep(
        [0.3, 0.4], [30, 60], 0.05, 100, p=0.4,
        models=f"negbin(2,0.4),poisson(1.5),pmf({pmf}),geometric(0.3)", exact_tails=True, **e),
        lambda e, pmf: [*options_words(e), "--exact-tails", "parameters", "bernully", 0.4, 100,
                        "sweep-models", f"negbin(2,0.4),poisson(1.5),pmf({pmf}),geometric(0.3)",
                        "0.3,0.4", "30,60", 0.05, 100]),
    "model": (lambda e, _: sivrak.sweep(0.01, [200, 400], 0.05, 100, method="exponential", p=0.4,
                                         model="poisson(400)", **e),
              lambda e, _: [*options_words(e, model="poisson(400)"), "parameters", "exponential",
                            0.4, 100, "sweep", 0.01, "200,400", 0.05, 100]),
}


@pytest.mark.parametrize("case", SWEEPS)
def test_sweeps_write_the_cli_table(engine, pmf, case):
    call, words = SWEEPS[case]
    assert sivrak.to_csv(call(engine, pmf)) == cli(*words(engine, pmf)).stdout


def test_size_corrected_sweep_writes_the_cli_table():
    e = {"source": "philox", "seed": SEED, "threads": 3}
    frame = sivrak.sweep([0.3, 0.4], [40], 0.05, 100, p=0.3, size_correct=500, **e)
    expected = cli(*options_words(e, size_correct=500), "parameters", "bernully", 0.3, 100,
                   "sweep", "0.3,0.4", 40, 0.05, 100).stdout
    assert sivrak.to_csv(frame) == expected


def test_n_for_power_gives_the_answer_and_rows(engine):
    answer = sivrak.n_for_power(0.4, 0.8, 0.05, 200, p=0.3, **engine)
    out = cli(*options_words(engine), "parameters", "bernully", 0.3, 100,
              "n-for-power", 0.4, 0.8, 0.05, 200).stdout
    assert sivrak.to_csv(answer.rows) == table_of(out)
    assert [answer.comment] == comments_of(out)
    rows = answer.rows
    assert (answer.n, answer.low, answer.high) == (
        rows["answer"][0], rows["answer_low"][0], rows["answer_high"][0])


def test_page_studies_write_the_cli_pages(engine):
    head = [*options_words(engine), "parameters", "exponential", 0.3, 80]
    levels = sivrak.plevels(0.35, 500, method="exponential", p=0.3, n=80, **engine)
    full = cli(*head, "plevels", 0.35, 500, "export-plevels", "-").stdout
    assert [sivrak.format_number(v) for v in levels.levels] == full.split()
    page = cli(*head, "plevels", 0.35, 500, "export", "-").stdout
    assert sivrak.to_csv(levels.table) == table_of(page)
    assert f"Kolmogorov-Smirnov D = {sivrak.format_number(levels.d)} from the uniform law, " \
           f"p-value = {sivrak.format_number(levels.p_value)}" in page

    curve = sivrak.power_curve(0.05, 50, 300, method="exponential", p=0.3, n=80, **engine)
    page = cli(*head, "plevels", 0.3, 300, "power", 0.05, 50, "export", "-").stdout
    assert sivrak.to_csv(curve.table) == table_of(page)
    assert curve.comments == comments_of(page)

    sample = sivrak.generate(method="exponential", p=0.3, n=80, **engine)
    page = cli(*head, "generate", "export", "-").stdout
    assert (sivrak.to_csv(sample.table), sample.comments) == (table_of(page), comments_of(page))


@pytest.mark.parametrize("p0", [0.4, "ml", "grouped"])
def test_data_test_on_an_array_or_list(engine, tmp_path, p0):
    numpy = pytest.importorskip("numpy")
    data = [0, 1, 2, 0, 5, 1, 0, 0, 3, 1, 2, 0, 4, 1, 0, 7, 2, 1, 0, 0, 1, 3, 0, 2, 1] * 3
    path = tmp_path / "data.txt"
    path.write_text("".join(f"{v}\n" for v in data))
    expected = cli(*options_words(engine, statistic="pearson,log-likelihood", monte_carlo=99),
                   "test", path, p0).stdout
    for given in (data, numpy.array(data)):
        table = sivrak.test(given, p0, statistic="pearson,log-likelihood", monte_carlo=99,
                            **engine)
        assert sivrak.to_csv(table) == expected


def test_a_warning_of_sivrak_cli_is_a_user_warning():
    with pytest.warns(UserWarning, match="the data form a single group under p0 = 0.4"):
        table = sivrak.test([0, 1, 0, 0], 0.4)
    assert list(table["groups"]) == [1]


def test_combine_adds_up_the_cli_parts(tmp_path):
    e = {"source": "philox", "seed": SEED, "threads": 2}
    sweep = ["parameters", "bernully", 0.3, 100, "sweep", "0.3,0.4", "20,40", 0.05, 300]
    parts = []
    for i in (1, 2, 3):
        parts.append(tmp_path / f"part-{i}.csv")
        parts[-1].write_text(cli(*options_words(e), "--part", f"{i}/3", *sweep).stdout)
    whole = cli(*options_words(e), *sweep).stdout
    text = "".join(p.read_text() for p in parts)
    assert sivrak.to_csv(sivrak.combine(text)) == whole
    assert sivrak.to_csv(sivrak.combine(parts)) == whole


def test_without_pandas_a_dict_of_numpy_arrays(monkeypatch, engine):
    numpy = pytest.importorskip("numpy")
    monkeypatch.setattr(_tables, "pandas", None)
    table = sivrak.sweep([0.3, "ml"], [20, 40], 0.05, 100, p=0.3, **engine)
    assert isinstance(table, dict) and isinstance(table["power"], numpy.ndarray)
    assert table["n"].dtype == numpy.int64 and table["hypothesis"].tolist()[-1] == "ml"
    expected = cli(*options_words(engine), "parameters", "bernully", 0.3, 100, "sweep",
                   "0.3,ml", "20,40", 0.05, 100).stdout
    assert sivrak.to_csv(table) == expected
    levels = sivrak.plevels(0.3, 40, p=0.3, n=50, **engine)
    assert list(levels.table["level"][:2]) == [0.0, 0.05] and levels.table.formats == {
        "level": "%.2f"}


# Bad words: the module's ValueError carries sivrak-cli's reason. Each case: the call, and
# sivrak-cli's words (after the parameters step, or the options before it).
MODEL = ["parameters", "bernully", 0.3, 100]
REFUSED = [
    (lambda: sivrak.sweep(0.3, 20, 1.5, 100, p=0.3), [*MODEL, "sweep", 0.3, 20, 1.5, 100]),
    (lambda: sivrak.sweep(0.3, 20, 0.05, 100, p=1.5),
     ["parameters", "bernully", 1.5, 100, "sweep", 0.3, 20, 0.05, 100]),
    (lambda: sivrak.sweep([0.3, 0.3], 20, 0.05, 100, p=0.3),
     [*MODEL, "sweep", "0.3,0.3", 20, 0.05, 100]),
    (lambda: sivrak.sweep(0.3, 20, 0.05, 100, p=0.3, size_correct=100),
     ["--size-correct", 100, *MODEL, "sweep", 0.3, 20, 0.05, 100]),
    (lambda: sivrak.sweep(0.3, 20, 0.05, 100, p=0.3, model="negbin(0,0.4)"),
     ["--model", "negbin(0,0.4)", *MODEL, "sweep", 0.3, 20, 0.05, 100]),
    (lambda: sivrak.n_for_power(0.3, 0.8, 0.05, 100, p=0.3, statistic="pearson,neyman"),
     ["--statistic", "pearson,neyman", *MODEL, "n-for-power", 0.3, 0.8, 0.05, 100]),
    (lambda: sivrak.sweep(0.3, 20, 0.05, 100, p=0.3, seed=2**40),
     ["--seed", 2**40, *MODEL, "sweep", 0.3, 20, 0.05, 100]),
    (lambda: sivrak.test([0, 1, -2], 0.3), None),
]


@pytest.mark.parametrize("call,words", REFUSED)
def test_refusals_raise_value_error_with_the_cli_reason(call, words, tmp_path):
    if words is None:  # the data's file, as the module writes it
        (tmp_path / "d.txt").write_text("0\n1\n-2\n")
        words = ["test", tmp_path / "d.txt", 0.3]
    run = cli(*words, check=False)
    assert run.returncode == 2
    reason = run.stderr.strip().split(": ", 1)[1]
    if reason.startswith("step "):
        reason = reason.split("): ", 1)[1]
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == reason.replace(f'"{tmp_path / "d.txt"}"', "the data")


def test_a_study_goes_on_as_one_cli_run(engine):
    study = sivrak.Study(**engine)
    study.parameters("bernully", 0.3, 60)
    levels = study.plevels(0.3, 200)
    frame = study.sweep([0.3, 0.4], [30], 0.05, 100)
    with pytest.raises(ValueError):
        study.sweep(0.3, 30, 2, 100)  # refused: the stream stays where it stood
    again = study.sweep(0.4, [50], 0.05, 100)
    out = cli(*options_words(engine), "parameters", "bernully", 0.3, 60, "plevels", 0.3, 200,
              "export-plevels", "-", "sweep", "0.3,0.4", 30, 0.05, 100,
              "sweep", 0.4, 50, 0.05, 100).stdout
    assert out == ("".join(f"{sivrak.format_number(v)}\n" for v in levels.levels) +
                   sivrak.to_csv(frame) + sivrak.to_csv(again))


def test_progress_is_reported_and_its_exception_stops_the_study(engine):
    seen = []
    sivrak.sweep(0.3, [100, 200], 0.05, 20000, p=0.3, progress=lambda d, t: seen.append((d, t)),
                 **engine)
    assert seen and all(0 <= d <= t for d, t in seen)
    # A bar where tqdm is installed, nothing where it is not: the same table either way.
    assert sivrak.to_csv(sivrak.sweep(0.3, 40, 0.05, 100, p=0.3, progress=True, **engine)) == \
        sivrak.to_csv(sivrak.sweep(0.3, 40, 0.05, 100, p=0.3, **engine))

    study = sivrak.Study(**engine)
    study.parameters("bernully", 0.3, 100)

    def stop(done, total):
        raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        study.sweep(0.3, [100, 200], 0.05, 200000, progress=stop)
    # Stopped, the study is as it was: what follows is what a run without the stopped step gives.
    frame = study.sweep(0.3, 40, 0.05, 100)
    assert sivrak.to_csv(frame) == cli(*options_words(engine), "parameters", "bernully", 0.3,
                                       100, "sweep", 0.3, 40, 0.05, 100).stdout


# Long studies of each way a step runs: the sweep's own, the window's command (plevels with p0
# given) and the n step's search.
LONG = {
    "sweep": lambda study: study.sweep([0.3, 0.4], [200, 400], 0.05, 10_000_000),
    "plevels": lambda study: study.plevels(0.3, 10_000_000),
    "n-for-power": lambda study: study.n_for_power(0.31, 0.99, 0.05, 1_000_000),
}


@pytest.mark.parametrize("long", LONG)
def test_ctrl_c_raises_keyboard_interrupt_and_leaves_the_study_as_it_was(long):
    e = {"source": "philox", "seed": SEED, "threads": 2}
    study = sivrak.Study(**e)
    study.parameters("bernully", 0.3, 2000)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            LONG[long](study)
    finally:
        timer.cancel()
    frame = study.sweep(0.3, 40, 0.05, 100)
    assert sivrak.to_csv(frame) == cli(*options_words(e), "parameters", "bernully", 0.3, 2000,
                                       "sweep", 0.3, 40, 0.05, 100).stdout


def test_studies_on_several_threads_each_give_their_own_table(engine):
    calls = {p0: None for p0 in (0.3, 0.35, 0.4, 0.45)}

    def one(p0):
        calls[p0] = sivrak.to_csv(sivrak.sweep(p0, [50, 100], 0.05, 3000, p=0.3, **engine))

    threads = [threading.Thread(target=one, args=(p0,)) for p0 in calls]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for p0, table in calls.items():
        assert table == cli(*options_words(engine), "parameters", "bernully", 0.3, 100, "sweep",
                            p0, "50,100", 0.05, 3000).stdout
