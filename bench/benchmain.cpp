#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Benchmarks that open databases need a Qt application for the SQL drivers.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
